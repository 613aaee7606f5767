// Labels fit their boxes: a label too wide or too tall for its box is drawn a size step or a few
// smaller, never clipped; and every language button and every settings label, in every language, fits
// in the real Noto chain at the window's sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "menus/genngo.h"
#include "menus/language_table.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_text_layout.h"
#include "platform/sdl/sdl_utf8.h"
#include "state/font_lang.h"
#include "state/words.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

// Half a pixel per pixel of size a code point, and lines a quarter taller than their size.
class SizedCoverage : public GlyphCoverage {
 public:
  int first_face_providing(char32_t, int) override { return 0; }
  bool provides(int, char32_t, int) override { return true; }
  int measure(const TextSegment& s) override { return s.size_px * static_cast<int>(decode_utf8(s.utf8).size()) / 2; }
};

// The characters of the lines, without the spaces that hang where a line wraps.
std::string joined(const std::vector<TextLine>& lines) {
  std::string out;
  for (const TextLine& line : lines) {
    for (const TextSegment& s : line.segments) out += s.utf8;
  }
  std::erase(out, ' ');
  return out;
}

bool fits(const std::vector<TextLine>& lines, GlyphCoverage& cov, int wrap_px, int height_px) {
  int height = 0;
  for (const TextLine& line : lines) {
    if (line_width(line, cov) > wrap_px) return false;
    height += line_height(line, cov);
  }
  return lines.size() <= 1 || height <= height_px;
}

TEST(LabelFit, AnOverflowingLabelTakesTheLargestSizeStepThatFitsAndKeepsEveryCharacter) {
  SizedCoverage cov;
  struct Case {
    const char* text;
    int wrap_px;
    int height_px;
  };
  const Case cases[] = {
      {"Deutsch", 100, 40},             // fits as it is
      {"Deutsch", 100, 10},             // one line taller than the box: its glyphs still lie in it
      {"Indonesia", 80, 40},            // one word too wide
      {"Bahasa Indonesia", 100, 40},    // wraps to two lines too tall for the box
      {"Tiếng Việt", 60, 30},           // wider than the box at once
      {"aaaaaaaaaaaaaaaaaaaa", 40, 40}  // hopeless: half the size still overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<TextRun> runs{TextRun{c.text, 20, {}, false}};
    const FittedText fitted = fit_text(runs, cov, {}, c.wrap_px, c.height_px);
    const std::vector<TextLine> as_is = layout_text(runs, cov, {}, c.wrap_px);
    std::string all = c.text;
    std::erase(all, ' ');
    EXPECT_EQ(joined(fitted.lines), all) << "nothing is cut";
    EXPECT_EQ(fitted.fits, fits(fitted.lines, cov, c.wrap_px, c.height_px));
    if (fits(as_is, cov, c.wrap_px, c.height_px)) {
      EXPECT_EQ(fitted.scale, 1.0f);
      continue;
    }
    EXPECT_LT(fitted.scale, 1.0f);
    EXPECT_GE(fitted.scale, kFitFloor - 1e-4f);
    if (!fitted.fits) continue;
    // The step before the one taken (a size rounding to the same pixels is no step) overflows.
    const float before = fitted.scale / kFitStep;
    const std::vector<TextRun> bigger{TextRun{c.text, 20 * before, {}, false}};
    if (text_size_px(20 * before) != text_size_px(20 * fitted.scale)) {
      EXPECT_FALSE(fits(layout_text(bigger, cov, {}, c.wrap_px), cov, c.wrap_px, c.height_px));
    }
  }
}

nlohmann::json layout(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZENTRIP_SOURCE_DATA_DIR) / "layout" / (name + ".json"));
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str());
}

struct LayoutLabel {
  std::string path;
  float scale = 1.0f;  // of every parent and itself
  nlohmann::json label;
  float frame_width = 0.0f;  // the framed button it sits on: its sprite's width; 0: none
};

void collect_labels(const nlohmann::json& node, const std::string& parent, float scale, float frame_width,
                    std::vector<LayoutLabel>& out) {
  const std::string path = parent.empty() ? node.value("name", "") : parent + "/" + node.value("name", "");
  if (const auto s = node.find("scale"); s != node.end()) scale *= (*s)[1].get<float>();
  if (const auto l = node.find("label"); l != node.end()) out.push_back({path, scale, *l, frame_width});
  const auto sprite = node.find("sprite");
  const bool framed = node.contains("button") && sprite != node.end() && sprite->value("mode", "") == "sliced";
  if (const auto kids = node.find("children"); kids != node.end()) {
    for (const auto& k : *kids) collect_labels(k, path, scale, framed ? (*sprite)["size"][0].get<float>() : 0.0f, out);
  }
}

// A framed button's label keeps clear of the frame: this much of the button's width (world units)
// is frame and margin on each side.
constexpr float kFrameInset = 0.1f;

TEST(LabelFit, EveryLanguageButtonAndSettingsLabelFitsItsBoxInEveryLanguage) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log);
  state::Words words;
  {
    std::ifstream in(std::filesystem::path(ZENTRIP_SOURCE_DATA_DIR) / "text" / "words.json");
    std::stringstream s;
    s << in.rdbuf();
    std::string error;
    ASSERT_TRUE(words.parse(s.str(), error)) << error;
  }
  std::vector<LayoutLabel> labels;
  for (const char* name : {"language", "settings", "name"}) collect_labels(layout(name), "", 1.0f, 0.0f, labels);
  ASSERT_GT(labels.size(), 15u);
  for (const LayoutLabel& l : labels) {
    if (l.frame_width <= 0.0f) continue;
    EXPECT_LE(l.label["box"][0].get<float>() * l.scale, (l.frame_width * l.scale) - 2 * kFrameInset + 1e-4f)
        << l.path << ": the label's box reaches its button's frame";
  }
  // The window's heights: 720 and 1080 pixels over the ten world units of the view.
  for (const float ppu : {72.0f, 108.0f}) {
    for (const menus::LanguageRow& row : menus::language_rows()) {
      const std::string_view lang = state::font_lang_for(row.name);
      for (const LayoutLabel& l : labels) {
        std::string text = l.label.value("text", "");
        std::string font_lang = l.label.value("lang", "");
        if (l.label.contains("word")) {
          const std::string id = l.label["word"].get<std::string>();
          text = words.text(id, row.name);
          const std::string* own = words.cell(id, row.name);
          font_lang = std::string(state::font_lang_for(own != nullptr && !own->empty() ? row.name : words.fallback()));
        }
        for (std::size_t i = 0; i < menus::Genngo::kLabelPaths.size(); ++i) {
          if (l.path != menus::Genngo::kLabelPaths[i]) continue;
          text = std::string(i < row.labels.size() ? row.labels[i] : row.sabutai);
          font_lang = std::string(lang);
        }
        if (text.empty()) continue;
        SCOPED_TRACE(l.path + " in " + std::string(row.name) + " at " + std::to_string(ppu) + ": " + text);
        const float k = ppu * l.scale;
        const std::vector<TextRun> runs{TextRun{text, l.label["size"].get<float>() * k, {}, false}};
        const auto wrap = static_cast<int>(std::lround(l.label["box"][0].get<float>() * k));
        const auto height = static_cast<int>(std::lround(l.label["box"][1].get<float>() * k));
        const int stroke = l.label.contains("outline") ? 2 * SdlText::kOutlinePx : 0;
        const FittedText fitted = fit_text(runs, fonts, font_lang, wrap, height, stroke);
        EXPECT_TRUE(fitted.fits);
        EXPECT_TRUE(fits(fitted.lines, fonts, wrap - stroke, height));
      }
    }
  }
}

}  // namespace
}  // namespace zentrip
