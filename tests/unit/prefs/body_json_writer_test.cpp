// The direct payload writer against the document nlohmann-json builds and dumps from the same pools:
// the file bytes must not change, whatever the texts hold and wherever an escape falls in them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/prefs/body_json.h"

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;

// Builds the same body twice from one PrefsPools, through nlohmann's ordered_json and through
// write_body_json, and demands equal bytes. reference_body nests one reference_pool object for
// each pool and appends IsLoaded. The library object keeps insertion order, so the order of the
// assignments here is the order expected in the file. For text that is not UTF-8 there are no
// bytes to compare, and both sides must throw the same error type instead.
template <class T>
Json reference_pool(const PrefsPool<T>& pool) {
  Json out = Json::object();
  for (const auto& [key, entry] : pool) {
    Json record = Json::object();
    record["Key"] = entry.key;
    if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
      record["ValueX"] = static_cast<double>(entry.value.x);
      record["ValueY"] = static_cast<double>(entry.value.y);
      if constexpr (std::is_same_v<T, Vec3>) record["ValueZ"] = static_cast<double>(entry.value.z);
    } else if constexpr (std::is_same_v<T, float>) {
      // Floats are dumped as doubles, so 0.1f appears as 0.10000000149011612 and not as 0.1. A
      // writer that printed the float's own shortest digits would differ here.
      record["Value"] = static_cast<double>(entry.value);
    } else {
      record["Value"] = entry.value;
    }
    // Adds the record after the earlier ones, so the members follow the pool's own iteration
    // order.
    out[entry.key] = record;
  }
  return out;
}

std::string reference_body(const PrefsPools& pools, bool is_loaded) {
  Json body = Json::object();
  body["strPool"] = reference_pool(pools.strings);
  body["floatPool"] = reference_pool(pools.floats);
  body["intPool"] = reference_pool(pools.ints);
  body["boolPool"] = reference_pool(pools.bools);
  body["vector2Pool"] = reference_pool(pools.vector2s);
  body["vector3Pool"] = reference_pool(pools.vector3s);
  body["IsLoaded"] = is_loaded;
  // Without arguments dump() writes no spaces or line breaks, and it throws type_error on invalid
  // UTF-8, which the refusal test relies on.
  return body.dump();
}

// Stores the key twice, as the map key and inside the entry, because the record repeats it as
// 'Key'. T is deduced from both the pool and the value, so their types must match exactly; a bare
// literal for a string pool would not compile.
template <class T>
void put(PrefsPool<T>& pool, const std::string& key, T value) {
  pool.insert_or_assign(key, PrefsEntry<T>{key, value});
}

TEST(BodyJsonWriterTest, WritesTheLibrarysBytesForEveryKindOfText) {
  // The text that starts with a zero byte needs its length of 10, or the string would end before
  // it began. In the word-edge text the quote is byte 7, the last of the first eight, and the
  // backslash is byte 16, the first of the third eight. The longest text is 8192 bytes with its
  // one escape at byte 4096.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "exactly8",
      "a \"quoted\" word and a back\\slash",
      std::string("controls \x01\x02\x1f and \b\t\n\f\r in a row"),
      std::string("\0nul first", 10),
      "del \x7f stays as it is",
      "caf\xc3\xa9 and \xf0\x9f\x8e\xae with \"quotes\"",
      std::string(7, 'x') + "\"" + std::string(8, 'y') + "\\",  // escapes on both sides of a word edge
      std::string(4096, 'z') + "\n" + std::string(4095, 'w'),
  };
  for (const std::string& text : texts) {
    // Cut to 40 bytes so that a failure on the longest text stays readable.
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
    PrefsPools pools;
    put(pools.strings, "value", text);
    // Uses the text as a key as well, since keys need the same escaping as values and are written
    // twice.
    put(pools.strings, text.empty() ? "empty" : text, std::string("as key"));
    for (const bool loaded : {false, true}) EXPECT_EQ(write_body_json(pools, loaded), reference_body(pools, loaded));
  }
}

TEST(BodyJsonWriterTest, WritesTheLibrarysBytesForNumbersAndEveryPool) {
  PrefsPools pools;
  // With nothing stored, each pool must still appear as an empty object.
  EXPECT_EQ(write_body_json(pools, false), reference_body(pools, false));
  // Edge values of the number format: negative zero keeps its sign, 16777217 is rounded to
  // 16777216 by the float type itself, and infinity and NaN have no JSON number, so the library
  // writes null.
  const float floats[] = {0.0f,          -0.0f,       1.0f,
                          0.1f,          -2.5f,       1e-30f,
                          3.4028235e38f, 16777217.0f, std::numeric_limits<float>::infinity(),
                          std::nanf("")};
  for (size_t i = 0; i < std::size(floats); ++i) put(pools.floats, "f" + std::to_string(i), floats[i]);
  for (const int32_t v : {0, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    put(pools.ints, "i" + std::to_string(v), v);
  }
  put(pools.bools, "yes", true);
  put(pools.bools, "no", false);
  put(pools.vector2s, "v2", Vec2{1.5f, -0.25f});
  put(pools.vector3s, "v3", Vec3{0.1f, 2.0f, -3e10f});
  put(pools.vector3s, "Zed", Vec3{});
  EXPECT_EQ(write_body_json(pools, true), reference_body(pools, true));
}

TEST(BodyJsonWriterTest, RefusesTextThatIsNotUtf8AsTheLibraryDoes) {
  // The first text ends after a lead byte that needs one more byte; the second has a continuation
  // byte with no lead before it.
  for (const std::string& bad : {std::string("cut \xc3"), std::string("stray \x80 byte")}) {
    PrefsPools pools;
    put(pools.strings, "k", bad);
    // Checks the library first, so the test also proves that its own premise holds.
    EXPECT_THROW(static_cast<void>(reference_body(pools, false)), Json::type_error);
    EXPECT_THROW(static_cast<void>(write_body_json(pools, false)), Json::type_error);
  }
}

}  // namespace
}  // namespace zentrip
