// Text layout: lines, font fallback, scripts and bidi order. A fake font chain pins down the ordering
// rules; the real Noto chain shows that CJK and Arabic find a face that has their glyphs.
#include "platform/sdl/sdl_text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_utf8.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

// Split faces: face 0 has ASCII, face 1 has Hebrew letters, spaces and brackets, face 2 has everything.
// Otherwise face 0 has everything, so only bidi and style split a line.
class FakeCoverage : public GlyphCoverage {
 public:
  explicit FakeCoverage(bool split_faces = true) : split_(split_faces) {}
  int first_face_providing(char32_t cp, int size_px) override {
    for (int f = 0; f < 3; ++f) {
      if (provides(f, cp, size_px)) return f;
    }
    return -1;
  }
  bool provides(int face, char32_t cp, int) override {
    if (!split_) return face == 0;
    if (face == 0) return cp < 0x80;
    if (face == 1) return (cp >= 0x5D0 && cp <= 0x5EA) || cp == U' ' || cp == U'(' || cp == U')';
    return face == 2;
  }
  // Ten pixels a code point.
  int measure(const TextSegment& s) override { return 10 * static_cast<int>(decode_utf8(s.utf8).size()); }

 private:
  bool split_;
};

std::vector<TextRun> runs(std::initializer_list<TextRun> list) { return list; }

std::vector<std::string> texts(const TextLine& line) {
  std::vector<std::string> out;
  for (const auto& s : line.segments) out.push_back(s.utf8);
  return out;
}

TEST(TextLayout, BreaksAtNewlinesAndRunBreaks) {
  FakeCoverage cov;
  const auto lines = layout_text(runs({TextRun{"one\ntwo", 16, {}, true}, TextRun{"three", 30, {}, false}}), cov);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(texts(lines[0]), std::vector<std::string>{"one"});
  EXPECT_EQ(texts(lines[1]), std::vector<std::string>{"two"});
  EXPECT_EQ(texts(lines[2]), std::vector<std::string>{"three"});
  EXPECT_EQ(lines[2].segments[0].size_px, 30);
  EXPECT_EQ(lines[2].segments[0].run, 1u);
  // An empty line keeps the height of the run it came from.
  const auto blank = layout_text(runs({TextRun{"a\n\nb", 20, {}, false}}), cov);
  ASSERT_EQ(blank.size(), 3u);
  EXPECT_TRUE(blank[1].segments.empty());
  EXPECT_EQ(blank[1].size_px, 20);
}

struct OrderCase {
  const char* name;
  std::vector<TextRun> runs;
  std::vector<std::string> visual;  // segment texts, left to right
  std::vector<bool> rtl;
};

class BidiOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(BidiOrder, SegmentsComeOutInVisualOrder) {
  FakeCoverage cov(false);
  const auto lines = layout_text(GetParam().runs, cov);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(texts(lines[0]), GetParam().visual);
  std::vector<bool> rtl;
  for (const auto& s : lines[0].segments) rtl.push_back(s.rtl);
  EXPECT_EQ(rtl, GetParam().rtl);
}

// Hebrew letters: א U+05D0, ב U+05D1, ג U+05D2, ד U+05D3.
INSTANTIATE_TEST_SUITE_P(Lines, BidiOrder,
                         ::testing::Values(OrderCase{"ltr_paragraph_keeps_rtl_word_in_place",
                                                     {TextRun{"ab \u05D0\u05D1 cd", 16, {}, false}},
                                                     {"ab ", "\u05D0\u05D1", " cd"},
                                                     {false, true, false}},
                                           OrderCase{"rtl_paragraph_reverses_segments",
                                                     {TextRun{"\u05D0\u05D1 cd \u05D2\u05D3", 16, {}, false}},
                                                     {" \u05D2\u05D3", "cd", "\u05D0\u05D1 "},
                                                     {true, false, true}},
                                           OrderCase{"rtl_styled_runs_swap_places",
                                                     {TextRun{"\u05D0\u05D1", 16, {}, false},
                                                      TextRun{"\u05D2\u05D3", 24, {}, false}},
                                                     {"\u05D2\u05D3", "\u05D0\u05D1"},
                                                     {true, true}},
                                           OrderCase{"digits_in_rtl_stay_left_to_right",
                                                     {TextRun{"\u05D0 12", 16, {}, false}},
                                                     {"12", "\u05D0 "},
                                                     {false, true}},
                                           OrderCase{"styles_split_a_latin_word",
                                                     {TextRun{"Ex", 16, {}, false}, TextRun{"it", 20, {}, false}},
                                                     {"Ex", "it"},
                                                     {false, false}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextLayout, SpacesAndDigitsStayInTheFallbackFaceOfTheirWord) {
  FakeCoverage cov;
  // U+4E00 is only in face 2; the digits after it could come from face 0 but stay with their word.
  const auto lines = layout_text(runs({TextRun{"a\u4E00\u4E0012", 16, {}, false}}), cov);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].segments.size(), 2u);
  EXPECT_EQ(lines[0].segments[0].face, 0);
  EXPECT_EQ(lines[0].segments[1].face, 2);
  EXPECT_EQ(lines[0].segments[1].utf8, "\u4E00\u4E0012");
  EXPECT_EQ(lines[0].segments[1].script, Script::Han);
}

TEST(TextLayout, DamagedUtf8IsReplacedNotOverread) {
  FakeCoverage cov;
  const std::string damaged = std::string("ok") + '\xE4' + '\xB8';  // a three-byte sequence cut short
  const auto lines = layout_text(runs({TextRun{damaged, 16, {}, false}}), cov);
  ASSERT_EQ(lines.size(), 1u);
  std::string all;
  for (const auto& s : lines[0].segments) all += s.utf8;
  EXPECT_EQ(all, "ok\uFFFD");
}

struct ScriptSample {
  const char* text;
  Script script;
  bool rtl;
  bool needs_fallback;
  int faces_looked_up;  // after this sample: fallbacks are found only when a glyph is missing
};

std::vector<std::string> line_texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text;
    for (const auto& s : line.segments) text += s.utf8;
    out.push_back(text);
  }
  return out;
}

TEST(TextLayout, WrapsAtBreakOpportunitiesThatFit) {
  FakeCoverage cov(false);
  struct Case {
    const char* text;
    const char* lang;
    int wrap_px;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Spaces hang at the end of a line; a hard break still breaks.
      {"aaa bbb ccc", "", 75, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", "", 110, {"aaa bbb ccc"}},
      {"aaa\nbbb ccc", "", 40, {"aaa", "bbb", "ccc"}},
      // A word wider than the box stays whole.
      {"abcdefgh ij", "", 50, {"abcdefgh", "ij"}},
      // Ideographs break between any two; no line begins with closing punctuation.
      {"日本語日本語", "ja", 30, {"日本語", "日本語"}},
      {"ああ！", "ja", 20, {"あ", "あ！"}},
      {"您的好評將使遊戲", "zh-tw", 45, {"您的好評", "將使遊戲"}},
      // Without a width nothing wraps.
      {"aaa bbb ccc", "", 0, {"aaa bbb ccc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(line_texts(layout_text(runs({TextRun{c.text, 16, {}, false}}), cov, c.lang, c.wrap_px)), c.lines);
  }
}

TEST(TextLayout, EachWrappedLineIsOrderedByItself) {
  FakeCoverage cov(false);
  // "abc אבג דהו" wrapped after the first Hebrew word: each line has its own visual order.
  const auto lines =
      layout_text(runs({TextRun{"abc \u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5", 16, {}, false}}), cov, "", 75);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].segments.size(), 2u);
  EXPECT_EQ(lines[0].segments[1].utf8, "\u05D0\u05D1\u05D2");
  EXPECT_TRUE(lines[0].segments[1].rtl);
  ASSERT_EQ(lines[1].segments.size(), 1u);
  EXPECT_EQ(lines[1].segments[0].utf8, "\u05D3\u05D4\u05D5");
}

TEST(TextLayout, AnIsolatedNameKeepsItsNeighboursInPlaceAndIsNotDrawn) {
  FakeCoverage cov(false);
  // Without the isolate the Hebrew name makes the paragraph right to left and the count jumps left.
  const auto bare = layout_text(runs({TextRun{"\u05D0\u05D1 3", 16, {}, false}}), cov);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(texts(bare[0]), (std::vector<std::string>{"3", "\u05D0\u05D1 "}));
  const auto isolated = layout_text(runs({TextRun{"\u2068\u05D0\u05D1\u2069 3", 16, {}, false}}), cov);
  ASSERT_EQ(isolated.size(), 1u);
  EXPECT_EQ(texts(isolated[0]), (std::vector<std::string>{"\u05D0\u05D1", " 3"}));
  // An override inside a name is dropped from what is drawn.
  const auto overridden = layout_text(runs({TextRun{"a\u202Eb", 16, {}, false}}), cov);
  ASSERT_EQ(overridden.size(), 1u);
  for (const auto& seg : overridden[0].segments) EXPECT_EQ(seg.utf8.find("\u202E"), std::string::npos);
}

TEST(NotoChain, HanTakesTheFormsOfTheLabelsLanguage) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log);
  const std::pair<const char*, const char*> cases[] = {{"", "Noto Sans CJK SC"},   {"zh-cn", "Noto Sans CJK SC"},
                                                       {"ja", "Noto Sans CJK JP"}, {"zh-tw", "Noto Sans CJK TC"},
                                                       {"ko", "Noto Sans CJK KR"}, {"fr", "Noto Sans CJK SC"}};
  for (const auto& [lang, family] : cases) {
    SCOPED_TRACE(lang);
    const auto lines = layout_text(runs({TextRun{"言語 abc", 20, {}, false}}), fonts, lang);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].segments.size(), 2u);
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.font(lines[0].segments[0].face, 20)), family);
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.font(lines[0].segments[1].face, 20)), "Noto Sans");
  }
}

TEST(NotoChain, EveryScriptFindsAFaceWithItsGlyphsLazily) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log);
  EXPECT_EQ(fonts.resolved_count(), 0) << "nothing is looked up before the first text";
  const ScriptSample samples[] = {{"Язык", Script::Cyrillic, false, false, 1},
                                  {"Việt", Script::Latin, false, false, 1},
                                  {"最高分", Script::Han, false, true, 4},
                                  {"한국어", Script::Hangul, false, true, 4},
                                  {"لعبة", Script::Arabic, true, true, 5}};
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.text);
    const auto lines = layout_text(runs({TextRun{sample.text, 20, {}, false}}), fonts);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].segments.size(), 1u);
    const TextSegment& seg = lines[0].segments[0];
    EXPECT_EQ(seg.script, sample.script);
    EXPECT_EQ(seg.rtl, sample.rtl);
    EXPECT_EQ(seg.face != 0, sample.needs_fallback);
    for (const char32_t cp : decode_utf8(sample.text)) EXPECT_TRUE(fonts.provides(seg.face, cp, 20));
    EXPECT_EQ(fonts.resolved_count(), sample.faces_looked_up);
  }
}

TEST(NotoChain, FacesOpenAheadOfTextAndAnOpenFaceKeepsItsSize) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log);
  TTF_Font* primary = fonts.font(0, 30);
  ASSERT_NE(primary, nullptr);
  const int height = TTF_FontHeight(primary);
  fonts.open_faces_for("Best 最高分 لعبة");
  // Noto Sans, then Math, Symbols2 and CJK on the way to the Han letters, then Arabic.
  EXPECT_EQ(fonts.opened_count(), 5);
  EXPECT_EQ(TTF_FontHeight(primary), height) << "a coverage check resized the primary face";
  const auto lines = layout_text(runs({TextRun{"最高分 لعبة", 20, {}, false}}), fonts);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(fonts.opened_count(), 5) << "the text needed a face that was not opened ahead";
}

TEST(NotoChain, AFamilyNotAtADebianPathIsFoundThroughFontconfig) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log, {"sans-serif"});
  ASSERT_NE(fonts.font(0, 20), nullptr) << "fontconfig, opened on first need, found no face";
  EXPECT_EQ(fonts.first_face_providing(U'A', 20), 0);
  EXPECT_EQ(log.count_containing("fontconfig is not available"), 0);
}

}  // namespace
}  // namespace zentrip
