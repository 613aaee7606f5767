// Label markup: nesting, case-insensitive tags, unbalanced and unknown tags as text, line breaks and
// literal (escaped) text.
#include "engine/markup.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

// Parses short label strings and compares the resulting runs with expected ones. This helper turns
// a run list into one string so that a whole parse fits one table row: each run prints as
// [text|size|red], and a slash marks a line break after it. Size is cut to an int and red is the
// one colour channel shown, so #905090ff appears as 144. The later tests read the runs directly,
// and the last checks the hex colour parser without any markup.
std::string flatten(const std::vector<StyledRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + r.text + "|" + std::to_string(static_cast<int>(r.style.size)) + "|" + std::to_string(r.style.color.r) +
           "]";
    if (r.line_break_after) out += "/";
  }
  return out;
}

TEST(Markup, Cases) {
  // Text outside any accepted tag shows this 40 and 255, so another number in an expected string
  // comes from a tag.
  const MarkupStyle base{40.0f, Color{255, 255, 255, 255}};
  struct Case {
    const char* text;
    const char* runs;
  } cases[] = {
      {"Exit", "[Exit|40|255]"},
      {"Exit<size=30>×</size><size=55>3</size>", "[Exit|40|255][×|30|255][3|55|255]"},
      {"<color=#ffff00ff>Exit<size=30>×</size></color>", "[Exit|40|255][×|30|255]"},
      {"<Color=#905090ff>S</color>", "[S|40|144]"},
      {"<SIZE=20>a</Size>", "[a|20|255]"},
      {"a<size=20>b", "[a<size=20>b|40|255]"},                                              // never closed
      {"a</size>b", "[a</size>b|40|255]"},                                                  // closing without opening
      {"<b>bold</b>", "[<b>bold</b>|40|255]"},                                              // unknown tag
      {"<size=20><color=#00ff00ff>x</size></color>", "[<size=20>|40|255][x</size>|40|0]"},  // crossed: size unbalanced
      {"one\ntwo", "[one|40|255]/[two|40|255]"},
      {"&lt;size=9&gt;", "[<size=9>|40|255]"},
  };
  for (const Case& c : cases) EXPECT_EQ(flatten(parse_markup(c.text, base)), c.runs) << c.text;
}

TEST(Markup, EscapedNamesStayLiteralInsideMarkup) {
  const MarkupStyle base{40.0f, Color{}};
  // The name carries a complete tag pair and a bare ampersand, so both the brackets and the escape
  // character itself have to survive the round trip.
  const std::string name = "<color=#ff0000ff>Eve</color>&";
  const auto runs = parse_markup("<size=20>" + escape_markup(name) + "</size>", base);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, name);
  EXPECT_EQ(runs[0].style.size, 20.0f);
}

TEST(Markup, PlainLabelsInterpretNoTags) {
  const auto runs = plain_runs("<size=20>x", MarkupStyle{});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<size=20>x");
}

TEST(Markup, HexColours) {
  Color c;
  EXPECT_TRUE(parse_hex_color("#c94545ff", c));
  EXPECT_EQ(c, (Color{0xc9, 0x45, 0x45, 0xff}));
  // Six digits name no alpha, and the colour comes out opaque.
  EXPECT_TRUE(parse_hex_color("#102030", c));
  EXPECT_EQ(c.a, 255);
  // Rejected are an empty string, a lone hash, five or seven digits, a missing hash and digits
  // beyond f.
  for (const char* bad : {"", "#", "#12345", "#1234567", "c94545ff", "#gg0000"})
    EXPECT_FALSE(parse_hex_color(bad, c)) << bad;
}

}  // namespace
}  // namespace zentrip
