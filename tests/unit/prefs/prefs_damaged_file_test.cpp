// Damaged preferences files and what each recovers: every damage of the main file falls back to the
// backup entry; when the backup is unusable too, the store starts empty and the main file is kept aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/prefs/base64.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

using prefstest::Bytes;
using prefstest::hand_made_image;
using prefstest::kBackupKey;
using prefstest::kMainPath;
using prefstest::MemoryPrefs;

// Damages a main file in one particular way, opens a store on it and checks the value, the log
// lines and the files that result. The main file and the backup hold different numbers, so the
// value read tells which copy was used. main_damages is one table run twice, with a usable backup
// and without any. Faults in the header or length are made by editing the bytes of good_main;
// faults in the JSON are made by wrapping a bad body with hand_made_image.
const std::string kBadPath = kMainPath + ".bad";
constexpr int kMainValue = 3;    // what the main file held before it was damaged
constexpr int kBackupValue = 7;  // what a usable backup holds

// Builds a new image on each call, so the helpers below can edit theirs freely.
Bytes good_main() { return hand_made_image(prefstest::int_body("APPSTART_TIMES", kMainValue)); }

Bytes truncated(size_t size) {
  Bytes image = good_main();
  image.resize(size);
  return image;
}

// Keeps the size and everything else, including the stored CRC. The position must lie inside the
// image; it is not checked.
Bytes with_byte(size_t at, char value) {
  Bytes image = good_main();
  image[at] = static_cast<std::byte>(value);
  return image;
}

// Flipping a bit is sure to change the byte, whereas writing a fixed value could hit the one
// already there.
Bytes with_bit_flipped(size_t at) {
  Bytes image = good_main();
  image[at] ^= std::byte{1};
  return image;
}

// The length sits in bytes 12 to 15, lowest byte first: 300 is 0x12c and is stored as 2c 01 00 00.
// The payload and its CRC stay as they were, so only the length is wrong.
Bytes with_length(uint32_t length) {
  Bytes image = good_main();
  for (size_t i = 0; i < 4; ++i) image[12 + i] = static_cast<std::byte>(length >> (8 * i));
  return image;
}

// The bytes come from a function, so a test can build the image again later for comparison. An
// unreadable case has good bytes, and only reading them fails.
struct MainDamage {
  const char* name;
  std::function<Bytes()> bytes;
  bool unreadable = false;
};

std::vector<MainDamage> main_damages() {
  const size_t size = good_main().size();
  // The payload starts after a 16-byte header, with the CRC at byte 8 and the length at byte 12.
  const auto payload_size = static_cast<uint32_t>(size - 16);
  // Each entry is meant to break one thing. Cuts at 8 and 15 bytes end inside the header, and one
  // at 16 leaves a header with no payload. 0xffffffff is -1 when read as a signed length. 1e39 is
  // valid JSON but above the largest float, about 3.4e38, and 2147483648 is one more than a 32-bit
  // int can hold.
  return {
      {"empty file", [] { return Bytes{}; }},
      {"truncated to 8 bytes", [] { return truncated(8); }},
      {"truncated to 15 bytes", [] { return truncated(15); }},
      {"truncated to the header", [] { return truncated(16); }},
      {"truncated by one byte", [size] { return truncated(size - 1); }},
      {"bad magic", [] { return with_byte(0, 'X'); }},
      {"bad second magic", [] { return with_byte(7, 'E'); }},
      {"stored CRC altered", [] { return with_bit_flipped(8); }},
      {"payload digit altered", [size] { return with_byte(size - 4, '9'); }},
      {"negative length", [] { return with_length(0xffffffffu); }},
      {"length one past the end", [payload_size] { return with_length(payload_size + 1); }},
      {"length 0: an empty body is not JSON", [] { return hand_made_image(""); }},
      {"bad JSON", [] { return hand_made_image(R"({"intPool":{"k":)"); }},
      {"JSON that is not an object", [] { return hand_made_image("[1,2]"); }},
      {"value of the wrong type", [] { return hand_made_image(R"({"intPool":{"k":{"Key":"k","Value":"3"}}})"); }},
      {"float beyond the float range",
       [] { return hand_made_image(R"({"floatPool":{"f":{"Key":"f","Value":1e39}}})"); }},
      {"int beyond 32 bits", [] { return hand_made_image(R"({"intPool":{"k":{"Key":"k","Value":2147483648}}})"); }},
      {"unreadable file", [] { return good_main(); }, true},
  };
}

void put_main(MemoryPrefs& prefs, const MainDamage& damage) {
  prefs.files.put(kMainPath, damage.bytes());
  if (damage.unreadable) prefs.files.fail_reads(kMainPath);
}

TEST(PrefsDamagedFileTest, EveryMainFileDamageRecoversTheBackup) {
  for (const MainDamage& damage : main_damages()) {
    SCOPED_TRACE(damage.name);
    MemoryPrefs prefs;
    put_main(prefs, damage);
    // The backup is the whole file image, header included, as Base64 text in the key-value store.
    prefs.kv.set_string(kBackupKey,
                        encode_base64(hand_made_image(prefstest::int_body("APPSTART_TIMES", kBackupValue))));
    auto store = prefs.open();
    // The default of -1 matches neither copy: 3 would mean the damage went unnoticed, -1 that the
    // backup was not used.
    EXPECT_EQ(store->get_int("APPSTART_TIMES", -1), kBackupValue);
    // True after a recovery; a store opened on an intact file or with no main file reports false.
    EXPECT_TRUE(store->model().is_loaded());
    EXPECT_EQ(prefs.logs.count(LogLevel::Error, "is damaged"), 1) << prefs.logs.dump();

    // The backup had the content, so the damaged main file is simply replaced.
    EXPECT_EQ(store->save(), SaveOutcome::Written);
    EXPECT_EQ(prefs.files.find(kBadPath), nullptr);
    // Opens a second store on the same files to prove that the save repaired them.
    EXPECT_EQ(prefs.open()->get_int("APPSTART_TIMES", -1), kBackupValue);
  }
}

TEST(PrefsDamagedFileTest, DamagedMainWithoutBackupStartsEmptyAndKeepsTheFileAside) {
  for (const MainDamage& damage : main_damages()) {
    SCOPED_TRACE(damage.name);
    MemoryPrefs prefs;
    put_main(prefs, damage);
    auto store = prefs.open();
    EXPECT_FALSE(store->has_key("APPSTART_TIMES"));
    EXPECT_EQ(prefs.logs.count(LogLevel::Error, "unusable"), 1) << prefs.logs.dump();

    // 1 differs from the 3 in the damaged file, so the last check can't be met by old content.
    store->set_int("APPSTART_TIMES", 1);
    EXPECT_EQ(store->save(), SaveOutcome::Written);
    const Bytes* kept = prefs.files.find(kBadPath);
    ASSERT_NE(kept, nullptr);
    // Calls the builder again, so the kept file must match the damaged image byte for byte. This
    // includes the unreadable case, where the content could not be loaded but must not be lost.
    EXPECT_EQ(*kept, damage.bytes());
    EXPECT_EQ(prefs.open()->get_int("APPSTART_TIMES", -1), 1);
  }
}

TEST(PrefsDamagedFileTest, UnusableBackupsLeaveTheStoreEmpty) {
  const auto backup_of = [](const Bytes& image) { return encode_base64(image); };
  Bytes bad_crc = hand_made_image(prefstest::int_body("APPSTART_TIMES", kBackupValue));
  bad_crc[bad_crc.size() - 4] = std::byte{'8'};  // the value's digit: still JSON, no longer its CRC
  struct Case {
    const char* name;
    std::string text;
  };
  // The cases fail at successive steps of the load. The first yields no bytes and the second does
  // not decode; six bytes decode but can't fill the 16-byte header; the last two have a full
  // header and fail on the CRC or on the JSON.
  const Case cases[] = {
      {"empty entry", ""},
      {"not Base64", "not base64!"},
      {"Base64 of the original's default: six bytes", "JTdCJTdE"},
      {"image with a bad CRC", backup_of(bad_crc)},
      {"image with a bad body", backup_of(hand_made_image("{"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPrefs prefs;
    // The main file must be damaged in each case, or the backup would not be looked at.
    prefs.files.put(kMainPath, with_byte(0, 'X'));
    prefs.kv.set_string(kBackupKey, c.text);
    auto store = prefs.open();
    EXPECT_FALSE(store->has_key("APPSTART_TIMES"));
    // Still true although nothing was recovered, so this flag alone does not mean that there is
    // data.
    EXPECT_TRUE(store->model().is_loaded());
    EXPECT_EQ(prefs.logs.count(LogLevel::Error, "unusable"), 1) << prefs.logs.dump();
    EXPECT_EQ(store->save(), SaveOutcome::Written);
    EXPECT_NE(prefs.files.find(kBadPath), nullptr);
  }
}

TEST(PrefsDamagedFileTest, MissingMainFileIsAFreshStartEvenWithABackup) {
  MemoryPrefs prefs;
  // This backup is good, and the test expects it to be ignored: it stands in for a main file that
  // is damaged, not for one that is absent.
  prefs.kv.set_string(kBackupKey, encode_base64(hand_made_image(prefstest::int_body("APPSTART_TIMES", kBackupValue))));
  auto store = prefs.open();
  EXPECT_EQ(store->get_int("APPSTART_TIMES", 0), 0);
  EXPECT_FALSE(store->model().is_loaded());
  // A first start is normal and must log nothing.
  EXPECT_EQ(prefs.logs.lines.size(), 0u) << prefs.logs.dump();
}

TEST(PrefsDamagedFileTest, StaleTempFileIsNeverRead) {
  MemoryPrefs prefs;
  prefs.files.put(kMainPath, good_main());
  // 20 bytes are the header and 4 bytes of payload, so using this file would give a wrong value or
  // a log line.
  prefs.files.put(kMainPath + ".tmp", truncated(20));
  auto store = prefs.open();
  EXPECT_EQ(store->get_int("APPSTART_TIMES", -1), kMainValue);
  EXPECT_EQ(prefs.logs.lines.size(), 0u) << prefs.logs.dump();
}

}  // namespace
}  // namespace zentrip
