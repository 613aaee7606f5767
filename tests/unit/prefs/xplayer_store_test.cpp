// The preferences store as the game uses it: every value type through a save and a restart on disk,
// keys without regard to case, refused values, failed writes, repeated keys in a file and the app listener.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "framework/prefs/app_listener.h"
#include "framework/prefs/base64.h"
#include "platform/posix/durable_files_posix.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

using prefstest::hand_made_image;
using prefstest::kMainPath;
using prefstest::MemoryPrefs;

// Floats compare by their bits, so a -0 that came back as +0 (or a rounded denormal) is caught.
void expect_same_float(float got, float want) {
  // -0.0f has the bits 0x80000000 and +0.0f has 0x00000000, yet == calls them equal; the smallest
  // denormal is 0x00000001, so one lost bit turns it into zero.
  EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want));
}

// The inner block destroys the first store before the second one is built over the same folder, so
// each value checked below has to come from what save() put down, not from the first store's
// memory.
TEST(XPlayerStoreTest, EveryValueTypeSurvivesASaveAndARestartOnDisk) {
  kvtest::ScratchDir dir;
  kvtest::LogLines logs;
  MemoryKvStore kv(logs.log);
  PosixDurableFiles files;
  const std::string folder = dir.file("nested/prefs");  // the store makes the missing folders
  {
    XPlayerStore store(files, kv, logs.log, folder);
    store.set_int("min", std::numeric_limits<int32_t>::min());
    store.set_int("max", std::numeric_limits<int32_t>::max());
    store.set_float("tiny", std::numeric_limits<float>::denorm_min());
    store.set_float("big", std::numeric_limits<float>::max());
    store.set_float("neg_zero", -0.0f);
    // 0.1 has no exact binary form, so the stored text needs enough digits to lead back to the
    // same float.
    store.set_float("tenth", 0.1f);
    store.set_bool("on", true);
    store.set_bool("off", false);
    // Mixes two-byte and three-byte UTF-8 with a quote, a backslash, a newline, a tab and the
    // control byte 0x01, which JSON text can only carry escaped.
    store.set_string("text", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \"q\" \\ \n\t\x01");
    store.set_string("", "empty key");
    store.set_vector2("v2", Vec2{1.5f, -2.25f});
    store.set_vector3("v3", Vec3{1e-30f, 3.0f, -7.125f});
    ASSERT_EQ(store.save(), SaveOutcome::Written);
  }
  XPlayerStore store(files, kv, logs.log, folder);
  EXPECT_EQ(store.get_int("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.get_int("max"), std::numeric_limits<int32_t>::max());
  expect_same_float(store.get_float("tiny"), std::numeric_limits<float>::denorm_min());
  expect_same_float(store.get_float("big"), std::numeric_limits<float>::max());
  // The fallback differs from the stored value, so a key lost on the way shows up as 1.0 and
  // fails.
  expect_same_float(store.get_float("neg_zero", 1.0f), -0.0f);
  expect_same_float(store.get_float("tenth"), 0.1f);
  // Each fallback is the opposite of the stored value: a missing "on" would read false and a
  // missing "off" would read true.
  EXPECT_TRUE(store.model().get_bool("on", false));
  EXPECT_FALSE(store.model().get_bool("off", true));
  EXPECT_EQ(store.get_string("text"), "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \"q\" \\ \n\t\x01");
  EXPECT_EQ(store.get_string(""), "empty key");
  expect_same_float(store.get_vector2("v2").y, -2.25f);
  expect_same_float(store.get_vector3("v3").x, 1e-30f);
  expect_same_float(store.get_vector3("v3").z, -7.125f);
  EXPECT_FALSE(kvtest::file_exists(store.save_path() + ".tmp"));
  EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
}

// The second set differs from the first only in case, so it replaces the value 3 with 4 in the
// same entry while the entry's key text stays as first written, also through the file.
TEST(XPlayerStoreTest, KeysIgnoreCaseAndKeepTheTextTheyWereFirstStoredUnder) {
  MemoryPrefs prefs;
  {
    auto store = prefs.open();
    EXPECT_EQ(store->get_int("APPSTART_TIMES", 0), 0);
    store->set_int("APPSTART_TIMES", 3);
    store->set_int("appstart_times", 4);
    ASSERT_EQ(store->save(), SaveOutcome::Written);
  }
  auto store = prefs.open();
  EXPECT_EQ(store->get_int("AppStart_Times"), 4);
  // Has to stop the test on failure, because the next line dereferences begin(), which an empty
  // pool does not allow.
  ASSERT_EQ(store->model().pools().ints.size(), 1u);
  EXPECT_EQ(store->model().pools().ints.begin()->second.key, "APPSTART_TIMES");
}

// Values of different types live side by side under one key, so setting the string does not
// replace the integer; delete_key has to clear the key from both.
TEST(XPlayerStoreTest, OneKeyHoldsAValueOfEachTypeUntilDeleted) {
  MemoryPrefs prefs;
  auto store = prefs.open();
  store->set_int("k", 5);
  store->set_string("K", "five");
  EXPECT_EQ(store->get_int("k"), 5);
  EXPECT_EQ(store->get_string("k"), "five");
  EXPECT_TRUE(store->has_key("k"));
  store->delete_key("k");
  EXPECT_FALSE(store->has_key("k"));
  EXPECT_EQ(store->get_string("k", "gone"), "gone");
}

TEST(XPlayerStoreTest, DeleteAllSavesAtOnceAndARestartIsEmpty) {
  MemoryPrefs prefs;
  auto store = prefs.open();
  store->set_int("a", 1);
  ASSERT_EQ(store->save(), SaveOutcome::Written);
  store->delete_all();
  // One write from save() and one from delete_all() itself, with no save() call after it.
  EXPECT_EQ(prefs.files.completed_writes(), 2);
  // The reopened store shares both the files and the key-value store, so neither the main file nor
  // the backup may bring "a" back.
  EXPECT_FALSE(prefs.open()->has_key("a"));
}

TEST(XPlayerStoreTest, SavesOfUnchangedContentTouchNothing) {
  MemoryPrefs prefs;
  auto store = prefs.open();
  store->set_int("a", 1);
  EXPECT_EQ(store->save(), SaveOutcome::Written);
  // No setter ran since the last save, so this returns before the question of equal bytes comes
  // up; the set below is what leads to Unchanged instead.
  EXPECT_EQ(store->save(), SaveOutcome::Skipped);
  store->set_int("a", 1);  // a change flag, but the same bytes
  EXPECT_EQ(store->save(), SaveOutcome::Unchanged);
  EXPECT_EQ(prefs.files.completed_writes(), 1);
  // Two of the three calls log this line although only one wrote the file, so the log count is not
  // a write count.
  EXPECT_EQ(prefs.logs.count(LogLevel::Info, "XPlayerPref Data saved."), 2);
}

TEST(XPlayerStoreTest, RefusedValuesAreLoggedAndLeaveTheOldValue) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; it returns
    // what the try_ setter returned, false for a refusal.
    bool (*set)(XPlayerStore&);
  };
  const Case cases[] = {
      {"NaN float", [](XPlayerStore& s) { return s.try_set_float("k", std::numeric_limits<float>::quiet_NaN()); }},
      {"+inf float", [](XPlayerStore& s) { return s.try_set_float("k", std::numeric_limits<float>::infinity()); }},
      {"-inf float", [](XPlayerStore& s) { return s.try_set_float("k", -std::numeric_limits<float>::infinity()); }},
      {"NaN in a 2D vector",
       [](XPlayerStore& s) {
         // The bad number sits in the last component, here and in the 3D case, so a check of x
         // alone would let it through.
         return s.try_set_vector2("k", Vec2{1.0f, std::numeric_limits<float>::quiet_NaN()});
       }},
      {"inf in a 3D vector",
       [](XPlayerStore& s) {
         return s.try_set_vector3("k", Vec3{0.0f, 0.0f, std::numeric_limits<float>::infinity()});
       }},
      {"text that is not UTF-8", [](XPlayerStore& s) { return s.try_set_string("k", "bad \xC3"); }},
      {"key that is not UTF-8", [](XPlayerStore& s) { return s.try_set_int("bad \xFF key", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPrefs prefs;
    auto store = prefs.open();
    // "k" gets an old value in every type that a case below tries to overwrite, so whichever
    // setter is refused, its earlier value can be compared.
    store->set_float("k", 2.0f);
    store->set_vector2("k", Vec2{2.0f, 2.0f});
    store->set_vector3("k", Vec3{2.0f, 2.0f, 2.0f});
    store->set_string("k", "old");
    // Saving here clears the pending change; without it the last save of the loop would write
    // these values and could not show that the refusal changed nothing.
    ASSERT_EQ(store->save(), SaveOutcome::Written);
    EXPECT_FALSE(c.set(*store));
    EXPECT_EQ(prefs.logs.count(LogLevel::Error, "refused"), 1) << prefs.logs.dump();
    EXPECT_EQ(store->get_float("k"), 2.0f);
    EXPECT_EQ(store->get_vector2("k").y, 2.0f);
    EXPECT_EQ(store->get_vector3("k").z, 2.0f);
    EXPECT_EQ(store->get_string("k"), "old");
    // No integer was ever set, so an entry here could only come from the case with the bad key.
    EXPECT_EQ(store->model().pools().ints.size(), 0u);
    // Nothing changed, so nothing is written.
    EXPECT_EQ(store->save(), SaveOutcome::Skipped);
  }
}

// Traced by value of "a": 1 is saved to both places, then the failed save leaves main file 1 and
// backup 2. Setting 1 again gives the bytes of the last good write, so a remembered checksum would
// answer Unchanged and leave the backup at 2.
TEST(XPlayerStoreTest, AFailedWriteForgetsTheLastChecksum) {
  for (const auto fault : {MemoryDurableFiles::Fault::WriteFails, MemoryDurableFiles::Fault::DiskFull}) {
    SCOPED_TRACE(fault == MemoryDurableFiles::Fault::WriteFails ? "write fails" : "disk full");
    MemoryPrefs prefs;
    auto store = prefs.open();
    store->set_int("a", 1);
    ASSERT_EQ(store->save(), SaveOutcome::Written);
    store->set_int("a", 2);
    // Armed only after the first good save, so there is an old main file for the failed write to
    // leave intact.
    prefs.files.fail_next_writes(fault);
    EXPECT_EQ(store->save(), SaveOutcome::Failed);
    EXPECT_EQ(prefs.logs.count(LogLevel::Error, "failed"), 1) << prefs.logs.dump();
    EXPECT_EQ(prefs.logs.count(LogLevel::Info, "saved"), 1);
    // The main file is whole and old; the backup already holds the new image.
    EXPECT_EQ(prefs.open()->get_int("a"), 1);

    // Back to the content of the last good write: it must still be written, since the backup differs.
    store->set_int("a", 1);
    EXPECT_EQ(store->save(), SaveOutcome::Written);
    EXPECT_EQ(prefs.files.completed_writes(), 2);
    EXPECT_EQ(prefs.logs.count(LogLevel::Info, "saved"), 2);
    // The backup is the whole file image in Base64, header included, so once decoded it must match
    // the main file byte for byte.
    EXPECT_EQ(decode_base64(prefs.kv.get_string(prefstest::kBackupKey, "")), *prefs.files.find(kMainPath));
  }
}

TEST(XPlayerStoreTest, AFailedWriteIsRetriedByTheNextSaveWithoutAChange) {
  MemoryPrefs prefs;
  auto store = prefs.open();
  store->set_int("a", 1);
  prefs.files.fail_next_writes(MemoryDurableFiles::Fault::WriteFails);
  EXPECT_EQ(store->save(), SaveOutcome::Failed);
  // No setter runs between the two saves: a failure has to keep the change pending, or this call
  // would return Skipped and the value would never reach the file.
  EXPECT_EQ(store->save(), SaveOutcome::Written);
  EXPECT_EQ(prefs.open()->get_int("a"), 1);
}

TEST(XPlayerStoreTest, KeysRepeatedIgnoringCaseInAFileKeepTheLastAndWarnOnce) {
  MemoryPrefs prefs;
  // The image is made by hand because the store merges such keys as they are set and could not
  // produce this file itself. It is put in place before the store opens.
  prefs.files.put(kMainPath,
                  hand_made_image(R"({"intPool":{"Coins":{"Key":"Coins","Value":1},)"
                                  R"("COINS":{"Key":"COINS","Value":2},"coins":{"Key":"coins","Value":3}},)"
                                  R"("strPool":{"a":{"Key":"a","Value":"x"},"A":{"Key":"A","Value":"y"}}})"));
  auto store = prefs.open();
  EXPECT_EQ(store->get_int("COINS"), 3);
  EXPECT_EQ(store->get_string("a"), "y");
  EXPECT_EQ(store->model().pools().ints.size(), 1u);
  EXPECT_EQ(prefs.logs.count(LogLevel::Warning, "repeat"), 1) << prefs.logs.dump();
  // The total spans the pools: three spellings of "coins" give two repeats and the two of "a" give
  // one, 2 + 1 = 3.
  EXPECT_EQ(prefs.logs.count(LogLevel::Warning, "3 key(s)"), 1) << prefs.logs.dump();
}

TEST(XPlayerStoreTest, AppListenerSavesWhenFocusIsLostAfterAPause) {
  struct Case {
    const char* name;
    bool pause_first;
    // Completed writes expected after the focus loss but before on_quit().
    int writes;
  };
  for (const Case c : {Case{"paused, then focus lost", true, 1}, Case{"focus lost without a pause", false, 0}}) {
    SCOPED_TRACE(c.name);
    MemoryPrefs prefs;
    auto store = prefs.open();
    XPlayerStoreAppListener listener(*store);
    listener.init();
    store->set_int("a", 1);
    if (c.pause_first) listener.on_pause(true);
    listener.on_focus(false);
    EXPECT_EQ(prefs.files.completed_writes(), c.writes);
    listener.on_quit();
    // The total is 1 on both paths: after a pause the value is already written and quitting adds
    // nothing, otherwise quitting makes the first write.
    EXPECT_EQ(prefs.files.completed_writes(), 1);
  }
}

}  // namespace
}  // namespace zentrip

namespace zentrip {
namespace {

// save_later() writes at once by default; after defer_saves_to_idle() it only records the wish,
// and save_if_wanted() carries it out.
TEST(XPlayerStoreTest, ASaveAskedForInAFrameWaitsForTheSpareTimeOnceTheLoopOffersIt) {
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred" : "at once");
    prefstest::MemoryPrefs prefs;
    auto store = prefs.open();
    if (deferred) store->defer_saves_to_idle();
    store->set_int("APPSTART_TIMES", 4);
    store->save_later();
    EXPECT_EQ(prefs.files.completed_writes(), deferred ? 0 : 1);
    // Reads are served from memory, so the new value is visible even while its write is still
    // waiting.
    EXPECT_EQ(store->get_int("APPSTART_TIMES"), 4);
    // When deferred, the first call writes and uses up the wish; otherwise save_later() has
    // already written and both calls find nothing to do.
    store->save_if_wanted();
    store->save_if_wanted();  // one wish, one write
    EXPECT_EQ(prefs.files.completed_writes(), 1);
    EXPECT_EQ(prefs.open()->get_int("APPSTART_TIMES"), 4);
  }
}

}  // namespace
}  // namespace zentrip
