// The JSON helpers: byte order marks trimmed at both ends, Base64 both ways, none for anything that
// does not parse or convert, and "" when a value cannot be written as UTF-8 JSON.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/device/framework_utils.h"

namespace zentrip {
namespace {

struct Score {
  std::string name;
  int points = 0;
  friend bool operator==(const Score&, const Score&) = default;
};
void to_json(nlohmann::json& j, const Score& s) { j = nlohmann::json{{"name", s.name}, {"points", s.points}}; }
void from_json(const nlohmann::json& j, Score& s) {
  j.at("name").get_to(s.name);
  j.at("points").get_to(s.points);
}

TEST(FrameworkJsonTest, DeserializeTrimsByteOrderMarksAndRefusesWhatDoesNotFit) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>(bom + bom + R"({"name":"a","points":3})" + bom), (Score{"a", 3}));
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>(R"({"name":"a"})"), std::nullopt);  // no points
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>(R"({"name":"a","points":"3"})"), std::nullopt);
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>("null"), std::nullopt);
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>("{"), std::nullopt);
  EXPECT_EQ(FrameworkUtils::JsonDeserialize<Score>(bom), std::nullopt);
}

TEST(FrameworkJsonTest, Base64RoundTripAndItsFailures) {
  const Score s{"走る", 7};
  const std::string text = FrameworkUtils::JsonSerializeWithBase64(s);
  EXPECT_EQ(FrameworkUtils::DecodeTextBase64(text), FrameworkUtils::JsonSerialize(s, false));
  EXPECT_EQ(FrameworkUtils::JsonDeserializeWithBase64<Score>("\xEF\xBB\xBF" + text), s);
  EXPECT_EQ(FrameworkUtils::JsonDeserializeWithBase64<Score>("e30"), std::nullopt);  // not canonical
  // Bytes that are not UTF-8 ("\xff\xfe") neither decode as text nor serialize.
  EXPECT_EQ(FrameworkUtils::JsonDeserializeWithBase64<Score>("//4="), std::nullopt);
  EXPECT_EQ(FrameworkUtils::JsonSerializeWithBase64(Score{"\xff", 1}), "");
  EXPECT_NE(FrameworkUtils::JsonSerialize(Score{"\xff", 1}), "");
}

TEST(FrameworkJsonTest, IndentedAndCompact) {
  const std::map<std::string, int> m{{"a", 1}};
  EXPECT_EQ(FrameworkUtils::JsonSerialize(m, false), R"({"a":1})");
  EXPECT_EQ(FrameworkUtils::JsonSerialize(m, true), "{\n  \"a\": 1\n}");
}

}  // namespace
}  // namespace zentrip
