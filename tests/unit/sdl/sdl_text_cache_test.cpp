// The text cache: a steady frame rasterises no text, a colour change reuses the white textures, and the
// cache is bounded by bytes (an evicted label is rebuilt when it comes back).
#include <gtest/gtest.h>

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

TEST_F(TextCacheTest, CacheIsBoundedByBytesAndRebuildsEvictedLabels) {
  // Digits share one advance, so every label below costs the same bytes.
  std::size_t one = 0;
  {
    SdlText probe(renderer_.get(), fonts_, log_.log);
    probe.draw(label("10"));
    one = probe.bytes_cached();
  }
  ASSERT_GT(one, 0u);
  SdlText text(renderer_.get(), fonts_, log_.log, 2 * one);
  text.draw(label("10"));
  text.draw(label("20"));
  text.draw(label("10"));  // 10 is now the most recent
  text.draw(label("30"));  // evicts 20
  EXPECT_EQ(text.blocks_built(), 3u);
  EXPECT_LE(text.bytes_cached(), 2 * one);
  text.draw(label("10"));
  EXPECT_EQ(text.blocks_built(), 3u);
  text.draw(label("20"));
  EXPECT_EQ(text.blocks_built(), 4u);
  // Counters that count on for ever stay within the budget.
  for (int n = 100; n < 400; ++n) text.draw(label(std::to_string(n).c_str()));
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

}  // namespace
}  // namespace zentrip
