// The preferences file on disk: the exact bytes a save writes, files from earlier writers that must still
// load (signed CRCs, byte-order marks, members in any order), and the Base64 of the backup entry.
#include <glib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "framework/prefs/base64.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

using prefstest::Bytes;
using prefstest::bytes_of;
using prefstest::hand_made_image;
using prefstest::kBackupKey;
using prefstest::kMainPath;
using prefstest::MemoryPrefs;

// Builds the expected file with hand_made_image, which shares no code with the store, so a change
// in field order, CRC, length or JSON spelling shows up as a mismatch here.
TEST(PrefsFileFormatTest, SaveWritesTheLayoutByteForByteAndTheSameImageAsBackup) {
  MemoryPrefs prefs;
  auto store = prefs.open();
  store->set_int("APPSTART_TIMES", 3);
  store->set_string("name", "a\"b");
  ASSERT_EQ(store->save(), SaveOutcome::Written);

  // Empty pools are written too, and the order of pools and members is part of the match. In the
  // raw string `a\"b` keeps its backslash, so the value a"b is expected in escaped form.
  const std::string body =
      R"({"strPool":{"name":{"Key":"name","Value":"a\"b"}},"floatPool":{},)"
      R"("intPool":{"APPSTART_TIMES":{"Key":"APPSTART_TIMES","Value":3}},"boolPool":{},"vector2Pool":{},)"
      R"("vector3Pool":{},"IsLoaded":false})";
  const Bytes* main = prefs.files.find(kMainPath);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(prefstest::text_of(*main), prefstest::text_of(hand_made_image(body)));
  const std::optional<Bytes> backup = decode_base64(prefs.kv.get_string(kBackupKey, ""));
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(*backup, *main);
}

// A CRC with its top bit set is stored as a negative number; the loader must still match it.
std::string body_with_negative_crc() {
  // Needs no upper bound: about half of all CRC-32 values have the top bit set, so a few tries
  // suffice. Counting from 0 also keeps the stored value clear of the -1 that the load test uses
  // as its default.
  for (int n = 0;; ++n) {
    const std::string body = prefstest::int_body("APPSTART_TIMES", n);
    if (crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) >= 0x80000000u) {
      return body;
    }
  }
}

TEST(PrefsFileFormatTest, FilesFromEarlierWritersLoad) {
  // The marks become part of the payload, so the CRC and length in the image cover them as well.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string body;
    std::string key;
  };
  const Case cases[] = {
      {"negative stored CRC", body_with_negative_crc(), "APPSTART_TIMES"},
      {"byte-order marks at both ends", bom + prefstest::int_body("inst_interval", 5) + bom, "inst_interval"},
      {"pools in another order, unknown members, IsLoaded true",
       R"({"IsLoaded":true,"extra":[1,{}],"boolPool":{},"intPool":{"k":{"Key":"k","Value":5}},"strPool":{}})", "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPrefs prefs;
    // The key-value store stays empty, so no backup entry can supply the value in place of this
    // file.
    prefs.files.put(kMainPath, hand_made_image(c.body));
    auto store = prefs.open();
    // No case stores -1, so getting anything else shows that the entry was loaded.
    EXPECT_NE(store->get_int(c.key, -1), -1);
    // Holds for the last case too, whose body says true: the stored flag does not carry over into
    // the model.
    EXPECT_FALSE(store->model().is_loaded());
    EXPECT_EQ(prefs.logs.lines.size(), 0u) << prefs.logs.dump();
  }
}

TEST(PrefsFileFormatTest, TrailingBytesAfterThePayloadAreIgnored) {
  MemoryPrefs prefs;
  Bytes image = hand_made_image(prefstest::int_body("k", 9));
  // Added after the header was built, so neither the stored length nor the CRC counts this byte.
  image.push_back(std::byte{0x7f});
  prefs.files.put(kMainPath, image);
  EXPECT_EQ(prefs.open()->get_int("k", -1), 9);
  EXPECT_EQ(prefs.logs.lines.size(), 0u) << prefs.logs.dump();
}

TEST(PrefsBase64Test, RoundTripsEveryPaddingLength) {
  // Lengths 3k, 3k+1 and 3k+2 end in no, two and one '='; the decoder must drop exactly those bytes.
  const std::string texts[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\0", 3)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    const std::string encoded = encode_base64(bytes_of(text));
    const std::optional<Bytes> decoded = decode_base64(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(*decoded, bytes_of(text));
  }
  // A round trip alone would pass if both directions shared a mistake; this pins the actual text.
  // Four bytes are 3k+1, hence two '='.
  EXPECT_EQ(encode_base64(bytes_of("foob")), "Zm9vYg==");
}

TEST(PrefsBase64Test, EncodesAsGLibsCoderForEveryLengthAndByte) {
  Bytes all(300);
  // 37 is odd, so the first 256 steps hit each byte value once, and 300 bytes cover them all.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::byte>((i * 37 + 11) & 0xff);
  for (size_t length = 0; length <= all.size(); ++length) {
    SCOPED_TRACE(length);
    const std::span<const std::byte> bytes = std::span(all).first(length);
    gchar* reference = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), length);
    const std::string expected = reference;
    // GLib allocates the result and the caller must free it, which is why it is copied into a
    // string first.
    g_free(reference);
    EXPECT_EQ(encode_base64(bytes), expected);
  }
}

TEST(PrefsBase64Test, RefusesTextThatIsNotCanonicalBase64) {
  // Covers lengths that are not a multiple of four, '=' before the end or more than two of them,
  // whitespace at either end, and a character outside the alphabet.
  for (const char* text : {"Zm9", "Zm9vYg=", "Zm9v=mc=", "Zm===", "====", " Zm9v", "Zm9v\n", "Zm*v", "Zm9vYg=a"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode_base64(text).has_value());
  }
}

}  // namespace
}  // namespace zentrip
