// The linear-time ordered parser against the library's own ordered parser, and a large body that keeps
// its write -> read -> write bytes.
#include "framework/prefs/ordered_json_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/prefs/body_json.h"

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;

// An object of `n` members named k0..k{n-1}, then the first few named again with new values.
std::string wide_object(int n, int repeats) {
  std::string text = "{";
  // Each member ends with a comma; the 'last' member below closes the list without one, which
  // keeps the text valid.
  for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Repeats every third name, so 3 repeats name k0, k3 and k6 again. The new value is a string
  // where the first was a number, which shows which of the two was kept.
  for (int i = 0; i < repeats; ++i) text += "\"k" + std::to_string(i * 3) + "\":\"again\",";
  text += "\"last\":[1,{\"a\":1,\"a\":2},[]]}";
  return text;
}

TEST(OrderedJsonParseTest, BuildsTheDocumentTheLibraryParserBuilds) {
  // A repeated key keeps its first place and takes its last value: {"b":1,"a":2,"b":3} becomes
  // {"b":3,"a":2}. The wide objects have 16, 17 and 501 distinct members, counting 'last'.
  const std::string cases[] = {
      R"({})",
      R"([])",
      R"("text")",
      R"(12)",
      R"({"b":1,"a":2,"b":3})",
      R"({"x":{"y":{"z":[1,2.5,-3,true,null,"s"]}},"x":{"w":1}})",
      R"([{"k":1},{"k":2,"k":{"deep":[[],[{}]]}}])",
      wide_object(15, 3),
      wide_object(16, 4),
      wide_object(500, 40),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    Json ours;
    ASSERT_TRUE(parse_ordered_json(text, ours));
    const Json theirs = Json::parse(text);
    // Comparing dumps also compares member order and the kind of number, since 1 and 1.0 print
    // differently.
    EXPECT_EQ(ours.dump(), theirs.dump());
  }
}

TEST(OrderedJsonParseTest, RefusesWhatTheLibraryRefuses) {
  for (const char* text : {"", "{", R"({"a":})", "[1,]", R"({"a":1} x)", "nul", R"({"a" 1})"}) {
    SCOPED_TRACE(text);
    Json ours;
    EXPECT_FALSE(parse_ordered_json(text, ours));
    // The false argument turns off exceptions; the library then returns a discarded value for bad
    // text.
    EXPECT_TRUE(Json::parse(text, nullptr, false).is_discarded());
  }
}

TEST(OrderedJsonParseTest, APoolIsWrittenAsTheLibraryWouldDumpIt) {
  PrefsPools pools;
  // Inserted out of order on purpose: the pool must write them by byte value, capitals first, as
  // A, a2, b, c.
  for (const char* key : {"b", "A", "c", "a2"}) pools.floats.emplace(key, PrefsEntry<float>{key, 0.5f});
  const std::string written = write_body_json(pools, false);
  EXPECT_EQ(Json::parse(written).dump(), written);
  // 0.5 is exact in binary, so widening it to a double adds no digits.
  EXPECT_NE(written.find(R"("floatPool":{"A":{"Key":"A","Value":0.5},"a2")"), std::string::npos) << written;
}

TEST(OrderedJsonParseTest, AWidePoolWritesReadsAndWritesTheSameBytes) {
  PrefsPools pools;
  for (int i = 0; i < 3000; ++i) {
    const std::string key = "key" + std::to_string(i);
    pools.ints.emplace(key, PrefsEntry<int32_t>{key, i});
    pools.strings.emplace(key, PrefsEntry<std::string>{key, "v" + std::to_string(i)});
  }
  const std::string written = write_body_json(pools, true);
  // The span only views the string, so 'written' must stay alive and unchanged during the read.
  const auto read = read_body_json(std::as_bytes(std::span(written)));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().pools.ints.size(), 3000u);
  // The loaded flag is passed in again, because the writer takes it as an argument and not from
  // the pools.
  EXPECT_EQ(write_body_json(read.value().pools, true), written);
}

}  // namespace
}  // namespace zentrip
