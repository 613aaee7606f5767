// The text cache: a steady frame rasterises no text, a colour change reuses the white textures, the
// cache is bounded by bytes (an evicted label is rebuilt when it comes back), and numbers come from digit
// strips with the pixels the label rendered whole would have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_text.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

class TextCacheTest : public ::testing::Test {
 protected:
  TextCacheTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())) {}

  static DrawText label(const char* text, Color color = {}) {
    DrawText t;
    t.runs.push_back(TextRun{text, 20.0f, color, false});
    t.box = {0, 0, 200, 100};
    return t;
  }

  sdl_test::LogLines log_;
  SdlFonts fonts_{log_.log};
  SurfacePtr surface_;
  RendererPtr renderer_;
};

TEST_F(TextCacheTest, SteadyFramesAndColourChangesBuildNothingNew) {
  SdlText text(renderer_.get(), fonts_, log_.log);
  text.draw(label("Score 10"));
  text.draw(label("最高分"));
  ASSERT_EQ(text.blocks_built(), 2u);
  for (int frame = 0; frame < 3; ++frame) {
    text.draw(label("Score 10"));
    text.draw(label("最高分", {255, 0, 0, 128}));
  }
  EXPECT_EQ(text.blocks_built(), 2u);
  DrawText outlined = label("Score 10");
  outlined.outline = {0, 0, 0, 255};
  text.draw(outlined);
  EXPECT_EQ(text.blocks_built(), 3u) << "an outline needs its own textures";
}

TEST_F(TextCacheTest, APunchedLabelKeepsItsBlockWhileItsBoxScales) {
  SdlText text(renderer_.get(), fonts_, log_.log);
  // A punch scales the box with the label, both ways; its size over the scale wobbles in the last bits.
  for (const float k : {1.0f, 1.1f, 1.3f, 1.5f, 1.2f, 1.0f}) {
    DrawText t = label("Exit  x11");
    t.scale = k;
    t.box.h = 100.01f * k;
    t.box.w = 199.99f * k;
    text.draw(t);
    t.box.w = 200.01f * k;
    text.draw(t);
  }
  EXPECT_EQ(text.blocks_built(), 1u);
  DrawText narrow = label("Exit  x11");
  narrow.box.w = 40;
  text.draw(narrow);
  EXPECT_EQ(text.blocks_built(), 2u) << "another wrap width is another layout";
}

TEST_F(TextCacheTest, CacheIsBoundedByBytesAndRebuildsEvictedLabels) {
  // Digits share one advance, so every label below costs the same bytes; the letter keeps them off the
  // digit strips.
  std::size_t one = 0;
  {
    SdlText probe(renderer_.get(), fonts_, log_.log);
    probe.draw(label("n10"));
    one = probe.bytes_cached();
  }
  ASSERT_GT(one, 0u);
  SdlText text(renderer_.get(), fonts_, log_.log, 2 * one);
  text.draw(label("n10"));
  text.draw(label("n20"));
  text.draw(label("n10"));  // 10 is now the most recent
  text.draw(label("n30"));  // evicts 20
  EXPECT_EQ(text.blocks_built(), 3u);
  EXPECT_LE(text.bytes_cached(), 2 * one);
  text.draw(label("n10"));
  EXPECT_EQ(text.blocks_built(), 3u);
  text.draw(label("n20"));
  EXPECT_EQ(text.blocks_built(), 4u);
  // Counters that count on for ever stay within the budget.
  for (int n = 100; n < 400; ++n) text.draw(label(("n" + std::to_string(n)).c_str()));
  EXPECT_LE(text.bytes_cached(), 2 * one);
}

TEST_F(TextCacheTest, LabelColourTintsTheWhiteGlyphs) {
  SdlText text(renderer_.get(), fonts_, log_.log);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  text.draw(label("HHHH", {255, 0, 0, 255}));
  SDL_RenderPresent(renderer_.get());
  int red = 0;
  int other = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Color c = sdl_test::pixel(surface_.get(), x, y);
      if (c.r > 0 && c.g == 0 && c.b == 0) ++red;
      if (c.g > 0 || c.b > 0) ++other;
    }
  }
  EXPECT_GT(red, 40);
  EXPECT_EQ(other, 0);
}

TEST_F(TextCacheTest, CountersComeFromOneStripPerSizeAndBuildNoBlocks) {
  SdlText text(renderer_.get(), fonts_, log_.log);
  for (int n = 0; n < 300; ++n) text.draw(label(std::to_string(n * 37).c_str()));
  text.draw(label("-12.5%"));
  text.draw(label("3:07 / 10"));
  EXPECT_EQ(text.blocks_built(), 0u);
  EXPECT_EQ(text.strips_built(), 1u);
  DrawText outlined = label("42");
  outlined.outline = {0, 0, 0, 255};
  text.draw(outlined);
  DrawText two_sizes = label("1");
  two_sizes.runs.push_back(TextRun{"/9", 12.0f, {}, false});
  text.draw(two_sizes);
  EXPECT_EQ(text.strips_built(), 3u) << "an outline and another size each need a strip";
  text.draw(label("Exit 3"));
  EXPECT_EQ(text.blocks_built(), 1u) << "a word is laid out the general way";
}

// The number drawn from the strip against SDL_ttf's rendering of the whole line, at the place the label's
// alignment gives it.
TEST_F(TextCacheTest, StripDigitsMatchTheWholeLineRendering) {
  struct Case {
    const char* text;
    TextAlign align;
  };
  for (const Case c :
       {Case{"1234567890", TextAlign::Left}, Case{"+48", TextAlign::Center}, Case{"7/11", TextAlign::Right}}) {
    SCOPED_TRACE(c.text);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SdlText text(renderer_.get(), fonts_, log_.log);
    DrawText t = label(c.text);
    t.align = c.align;
    text.draw(t);
    SDL_RenderPresent(renderer_.get());
    ASSERT_EQ(text.blocks_built(), 0u);

    SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, 0, 0, 0));
    TTF_Font* font = fonts_.font(0, 20);
    ASSERT_NE(font, nullptr);
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, "Zyyy");
    SurfacePtr line(TTF_RenderUTF8_Blended(font, c.text, SDL_Color{255, 255, 255, 255}));
    ASSERT_NE(line, nullptr);
    const int slack = 200 - line->w;
    const int x = c.align == TextAlign::Left    ? 0
                  : c.align == TextAlign::Right ? slack
                                                : static_cast<int>(std::lround(slack / 2.0));
    SDL_Rect at{x, static_cast<int>(std::lround((100 - line->h) / 2.0)), line->w, line->h};
    SDL_BlitSurface(line.get(), nullptr, expected.get(), &at);

    int differing = 0;
    int lit = 0;
    for (int y = 0; y < 100; ++y) {
      for (int px = 0; px < 200; ++px) {
        const Color got = sdl_test::pixel(surface_.get(), px, y);
        const Color want = sdl_test::pixel(expected.get(), px, y);
        lit += want.r > 0 ? 1 : 0;
        differing += std::abs(got.r - want.r) > 2 ? 1 : 0;
      }
    }
    EXPECT_GT(lit, 30);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace zentrip
