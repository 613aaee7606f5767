// The kit store: its scrambled file, typed entries, recovery after a crash mid-replace, bad files,
// failed writes, and the player records on top of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <memory>
#include <string>

#include "compliance/kit_store_model.h"
#include "compliance/scrambler.h"
#include "compliance/shared_preferences.h"
#include "compliance/user_service.h"
#include "platform/null/memory_durable_files.h"
#include "platform/posix/durable_files_posix.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::aak {
namespace {

constexpr const char* kDir = "/data";
// Tests look the file up by this exact path, so the name must match the one the store derives from
// the directory it is given.
const std::string kMain = std::string(kDir) + "/aak.dat";
const std::string kTemp = kMain + "~";
const std::string kKey(kBuiltInScramblerKey);
// Compared with the unscrambled file byte for byte, so the order of the four lists and the lack of
// spaces are part of what the tests fix.
constexpr const char* kEmptyModel = R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})";

std::vector<std::byte> bytes_of(const std::string& s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}
// A null pointer becomes readable text, so a check on an absent file fails with a message instead
// of crashing.
std::string text_of(const std::vector<std::byte>* b) {
  return b ? std::string(reinterpret_cast<const char*>(b->data()), b->size()) : std::string("<missing>");
}

// The files belong to the fixture and outlive any one store. A second open() therefore plays a
// restart: it builds a new store with nothing in memory over the same files.
struct MemoryStore {
  MemoryDurableFiles files;
  kvtest::LogLines logs;
  std::unique_ptr<SharedPreferences> open() { return std::make_unique<SharedPreferences>(files, logs.log, kDir, kKey); }
  // The file's text as the store wrote it, unscrambled.
  std::string plain(const std::string& path = kMain) const {
    // Scrambling is its own inverse under the same key, so the call that hides a text also brings
    // it back. It yields no value for input that is not UTF-8, hence the fallback text.
    return scramble(text_of(files.find(path)), kKey).value_or("<not UTF-8>");
  }
  // The result is dereferenced unchecked, so the JSON passed in must be valid UTF-8.
  void put_plain(const std::string& path, const std::string& json) { files.put(path, bytes_of(*scramble(json, kKey))); }
};

TEST(KitStore, AFreshInstallWritesTheScrambledEmptyModel) {
  MemoryStore m;
  // No setter runs here, so the file checked below comes from opening the store alone.
  EXPECT_EQ(m.open()->GetString("anything", "dflt"), "dflt");
  EXPECT_EQ(m.plain(), kEmptyModel);
  EXPECT_NE(text_of(m.files.find(kMain)), kEmptyModel);
  EXPECT_EQ(m.files.find(kTemp), nullptr);
}

TEST(KitStore, TypedEntriesKeysAndCaseRules) {
  MemoryStore m;
  auto store = m.open();
  store->SetString("aak.userToken", "tok");
  // Reading a value ignores case, while HasKey compares the key exactly.
  EXPECT_EQ(store->GetString("AAK.USERTOKEN"), "tok");
  EXPECT_FALSE(store->HasKey("AAK.USERTOKEN"));
  EXPECT_TRUE(store->HasKey("aak.userToken"));
  // Each type has its own list, so one key can hold a text and a number at once and neither
  // replaces the other.
  store->SetInt("aak.userToken", 7);
  EXPECT_EQ(store->GetString("aak.userToken"), "tok");
  EXPECT_EQ(store->GetInt("aak.userToken"), 7);
  store->SetBool("b", true);
  store->SetFloat("f", 0.1f);
  // An absent text still makes an entry: after the restart below it reads as an empty string, not
  // as the caller's default.
  store->SetString("s2", std::nullopt);
  store->SetString("aak.userToken", "tok2");
  // Keys come grouped by type: texts, booleans, floats, then integers. Overwriting aak.userToken
  // keeps its place ahead of s2, and the key appears twice because it is held as a text and as an
  // integer.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"aak.userToken", "s2", "b", "f", "aak.userToken"}));
  // Texts with NUL, CJK and a character outside the BMP survive the scrambler and a restart.
  const std::string odd = std::string("a\0b", 3) + "名字😀";
  store->SetString(odd, odd);
  auto again = m.open();
  EXPECT_EQ(again->GetString(odd), odd);
  EXPECT_EQ(again->GetString("aak.userToken"), "tok2");
  // Exact equality is meant: the float's text form in the file must have enough digits to give
  // back the same value.
  EXPECT_EQ(again->GetFloat("f"), 0.1f);
  EXPECT_TRUE(again->GetBool("b"));
  EXPECT_TRUE(again->HasKeyForString("s2"));
  EXPECT_EQ(again->GetString("s2", "dflt"), "");
  // Deleting by type removes the integer alone and leaves the text under the same key.
  again->DeleteInt("aak.userToken");
  EXPECT_TRUE(again->HasKeyForString("aak.userToken"));
  EXPECT_FALSE(again->HasKeyForInt("aak.userToken"));
  again->DeleteKey("b");
  EXPECT_FALSE(m.open()->HasKey("b"));
}

TEST(KitStore, ACrashMidReplaceIsRecovered) {
  const std::string one = R"({"StringData":[{"Key":"v","Value":"one"}],"IntData":[],"FloatData":[],"BoolData":[]})";
  const std::string two = R"({"StringData":[{"Key":"v","Value":"two"}],"IntData":[],"FloatData":[],"BoolData":[]})";
  struct Case {
    const char* name;
    bool main, temp;
    const char* want;
  };
  // The two versions differ so that the value read shows which file won. A lone temporary file is
  // taken as the finished new version, but while the main file exists it wins and the temporary
  // one is ignored.
  const Case cases[] = {
      {"only the temporary file", false, true, "two"},
      {"both (the rename never ran)", true, true, "one"},
      {"only the main file", true, false, "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore m;
    if (c.main) m.put_plain(kMain, one);
    if (c.temp) m.put_plain(kTemp, two);
    auto store = m.open();
    EXPECT_EQ(store->GetString("v"), c.want);
    // Any later save must also clear a leftover temporary file, or a future start could mistake it
    // for a newer version.
    store->SetInt("n", 1);
    EXPECT_EQ(m.files.find(kTemp), nullptr);
    EXPECT_EQ(m.open()->GetString("v"), c.want);
  }
}

TEST(KitStore, ABadFileIsKeptAsideAndTheStoreStartsEmpty) {
  // Each text fails at a different step: cut-off JSON, a key that is not a text, an integer one
  // above the 32-bit maximum, and a root that is not an object. These four are scrambled so that
  // they get past unscrambling; the last is raw and fails there.
  const std::string bad_texts[] = {
      *scramble("{\"StringData\":[", kKey),
      *scramble(R"({"StringData":[{"Key":1,"Value":"x"}],"IntData":[],"FloatData":[],"BoolData":[]})", kKey),
      *scramble(R"({"StringData":[],"IntData":[{"Key":"i","Value":2147483648}],"FloatData":[],"BoolData":[]})", kKey),
      *scramble(R"([])", kKey),
      std::string("\xff\xfe not UTF-8"),
  };
  for (const std::string& bad : bad_texts) {
    SCOPED_TRACE(bad);
    MemoryStore m;
    m.files.put(kMain, bytes_of(bad));
    EXPECT_EQ(m.open()->GetString("aak.userToken", "none"), "none");
    // The copy kept aside holds the original bytes, still scrambled, not a repaired or decoded
    // form.
    EXPECT_EQ(text_of(m.files.find(kMain + ".bad")), bad);
    EXPECT_EQ(m.plain(), kEmptyModel);
    EXPECT_EQ(m.logs.count(LogLevel::Error, "SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : "), 1);
  }
}

TEST(KitStore, AFailedWriteKeepsTheOldFileAndRetries) {
  MemoryStore m;
  auto store = m.open();
  store->SetString("a", "1");
  const std::string before = m.plain();
  // The fault is used up by the SetString below, so the explicit Save later goes through.
  m.files.fail_next_writes(MemoryDurableFiles::Fault::DiskFull);
  store->SetString("b", "2");
  // The dirty flag is what remembers that memory is ahead of the file; a successful save clears
  // it.
  EXPECT_TRUE(store->dirty());
  EXPECT_EQ(m.plain(), before);
  EXPECT_EQ(m.logs.count(LogLevel::Error, "cannot write aak.dat"), 1);
  EXPECT_EQ(store->GetString("b"), "2");  // the change is kept in memory
  store->Save();
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(m.open()->GetString("b"), "2");
}

TEST(KitStore, NonFiniteFloatsAreRefused) {
  MemoryStore m;
  auto store = m.open();
  store->SetFloat("f", 2.5f);
  // Counted after the good value is saved, so an equal count later proves that a refused value
  // causes no write at all. JSON has no form for NaN or infinity.
  const int writes = m.files.completed_writes();
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
    store->SetFloat("f", bad);
  }
  EXPECT_EQ(store->GetFloat("f"), 2.5f);
  EXPECT_EQ(m.files.completed_writes(), writes);
  EXPECT_EQ(m.logs.count(LogLevel::Warning, "SetFloat refuses"), 3);
}

TEST(KitStore, OverwriteDropsTheCacheAndDeleteAllForgetsPlayers) {
  MemoryStore m;
  auto store = m.open();
  // A fixed clock makes the saved time stamp predictable, so the whole record can be compared as
  // text.
  UserService users(*store, m.logs.log, [] { return int64_t{1798806600123}; });
  // Reading x after the file is replaced must give the file's value; a store that kept its cached
  // entry would still answer "cached".
  store->SetString("x", "cached");
  store->OverwriteLocalSaveFile(
      R"({"StringData":[{"Key":"x","Value":"from file"}],"IntData":[],"FloatData":[],"BoolData":[]})");
  EXPECT_EQ(store->GetString("x"), "from file");

  UserData user("ad0175e1000000000000000000000000");
  user.accountType = 4;
  user.age = 18;
  users.saveUser(&user);
  users.setCurrentToken(user.token);
  // The field order and the spacing, a space after each colon and none after a comma, are part of
  // the stored form. The time stamp comes from the clock, as the test never sets it on the user.
  EXPECT_EQ(store->GetString("aak.user." + user.token),
            R"({"token": "ad0175e1000000000000000000000000","accountType": 4,"onlineTime": 0,)"
            R"("saveTimeStamp": 1798806600123,"lastLoginDay": 0,"age": 18})");
  const std::optional<UserData> read = users.getUserData(users.getLastestToken());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->accountType, 4);
  EXPECT_EQ(read->saveTimeStamp, 1798806600123);

  // A record without a token and a null pointer are both ignored, and neither touches the file.
  UserData nobody;
  const int writes = m.files.completed_writes();
  users.saveUser(&nobody);
  users.saveUser(nullptr);
  EXPECT_EQ(m.files.completed_writes(), writes);

  // Clearing removes the current token as well as the records, so no token is left pointing at a
  // missing player.
  users.clearLocalUsers();
  EXPECT_EQ(users.getLastestToken(), "");
  EXPECT_FALSE(users.getUserData(user.token));
  EXPECT_FALSE(users.getUserData(""));
}

TEST(KitStore, RecordsAndAccountTypes) {
  EXPECT_EQ(user_from_json(R"({"accountType": 3})")->token, "");
  // A fractional age is accepted and stored as a whole number, here 16.
  EXPECT_EQ(user_from_json(R"({"token": "t","age": 16.5})")->age, 16);
  EXPECT_FALSE(user_from_json("not json"));
  EXPECT_FALSE(user_from_json("[1]"));
  // The pairs sit on the edges of the bands: 0 gives 0, 1 to 7 give 1, 8 to 15 give 2, 16 and 17
  // give 3, and 18 gives 4. A negative age falls in the youngest band, not in 0.
  const std::pair<int32_t, int32_t> ages[] = {{0, 0},  {1, 1},  {7, 1},  {8, 2}, {15, 2},
                                              {16, 3}, {17, 3}, {18, 4}, {-3, 1}};
  for (const auto& [age, type] : ages) EXPECT_EQ(UserService::getUserTypeByAge(age), type) << age;
  EXPECT_TRUE(UserService::validateToken(std::string(32, 'a')));
  EXPECT_FALSE(UserService::validateToken(std::string(31, 'a')));
  EXPECT_FALSE(UserService::validateToken(""));
}

TEST(KitStore, TheScramblerKeySettingTakesOnlyUpperCaseHex) {
  const std::string good = "0123456789ABCDEF0123456789ABCDEF";
  struct Case {
    std::string setting;
    std::string key;
    int warnings;
  };
  // An empty setting quietly means the built-in key. Lower case, 31 or 33 characters, or a letter
  // past F also fall back to it, but with one warning.
  const Case cases[] = {
      {good, good, 0},           {"", kKey, 0},         {"0123456789abcdef0123456789abcdef", kKey, 1},
      {good.substr(1), kKey, 1}, {good + "0", kKey, 1}, {"0123456789ABCDEG0123456789ABCDEF", kKey, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    kvtest::LogLines logs;
    EXPECT_EQ(scrambler_key_from_setting(c.setting, logs.log), c.key);
    EXPECT_EQ(logs.count(LogLevel::Warning), c.warnings);
    // The refused setting must not show up in the log. The empty one is skipped because searching
    // for an empty string always succeeds.
    if (!c.setting.empty()) {
      EXPECT_EQ(logs.dump().find(c.setting), std::string::npos);
    }
  }
  // Another key makes another file, and only that key reads it back.
  const std::string text = kEmptyModel;
  EXPECT_NE(scramble(text, good), scramble(text, kKey));
  EXPECT_EQ(scramble(*scramble(text, good), good), text);
}

// A child that changes the store again and again on a real disk, killed at varying moments after a
// few acknowledged changes: the next start reads one whole version, never a bad file.
TEST(KitStore, AKillAtAnyMomentLeavesOneWholeVersion) {
  // The directory is shared by all rounds, so each child carries on from the file the previous
  // killed one left.
  kvtest::ScratchDir dir;
  int32_t previous = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Log quiet;
      PosixDurableFiles files;
      SharedPreferences store(files, quiet, dir.path(), kKey);
      // Counting resumes one above the saved number, or at 1 when nothing is saved yet.
      for (int32_t n = store.GetInt("n") + 1;; ++n) {
        // The label is saved before the number, so a kill between the two calls leaves a label one
        // step ahead.
        store.SetString("label", std::string(static_cast<std::size_t>(n % 500), 'x'));
        store.SetInt("n", n);
        // The number is sent only after SetInt has returned, so a number in the pipe stands for a
        // finished save. On failure _exit leaves without running the test program's own exit
        // handlers in the child.
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(2);
      }
    }
    // The parent must drop its copy of the write end, or the draining loop below would never see
    // end of file.
    close(fds[1]);
    int32_t acked = -1;
    // Waits for one to four acknowledgements, so at least one change is on disk before the kill;
    // round 6 waits for three.
    for (int k = 0; k <= round % 4; ++k)
      ASSERT_EQ(read(fds[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));
    // Spreads the kill over different points of a save: round 1 waits 397 microseconds, round 8
    // waits 3176 % 3000 = 176.
    usleep(static_cast<useconds_t>((round * 397) % 3000));
    kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer write, so the store opened below has the files to
    // itself.
    waitpid(pid, &status, 0);
    // Acknowledgements sent before the kill may still sit in the pipe; reading to the end makes
    // acked the last one.
    for (int32_t more = 0; read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more);) acked = more;
    close(fds[0]);

    kvtest::LogLines logs;
    PosixDurableFiles files;
    SharedPreferences store(files, logs.log, dir.path(), kKey);
    const int32_t n = store.GetInt("n", -1);
    // One more than acked is allowed, since the kill can land after the save but before the write
    // to the pipe.
    ASSERT_TRUE(n == acked || n == acked + 1) << "n " << n << ", last acknowledged " << acked;
    ASSERT_GT(n, previous);
    previous = n;
    const std::size_t label = store.GetString("label").size();
    // With n = 499 the label has 499 characters, or none if the child had already saved the label
    // for 500.
    EXPECT_TRUE(label == static_cast<std::size_t>(n % 500) || label == static_cast<std::size_t>((n + 1) % 500))
        << "n " << n << ", label of " << label;
    EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
    EXPECT_FALSE(kvtest::file_exists(dir.file("aak.dat.bad")));
  }
}

}  // namespace
}  // namespace zentrip::aak
