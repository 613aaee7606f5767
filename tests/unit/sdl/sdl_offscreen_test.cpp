// Off-screen rendering: fills, sprites (sub-rectangles, flips, tint), clips and text land where the
// draw list says, the PNG on disk holds the same pixels, and missing art logs once.
#include "platform/sdl/sdl_offscreen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

// Each test starts from an empty 320x200 list, adds commands, has it rendered in software and
// reads single pixels back from the surface. The clear colour is neither black nor any colour
// drawn here, so a pixel equal to it was left untouched. Most of the drawing goes through the
// fixture's SdlOffscreen, which takes its art from an in-memory map and reports faults to a log
// that the tests can count; the slice test drives an SdlPainter directly.
constexpr Color kClear{10, 20, 30, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

class OffscreenTest : public ::testing::Test {
 protected:
  // The body runs after the members are initialised, so the art is added once offscreen_ already
  // exists.
  OffscreenTest() { resources_.files["Art/quarter"] = sdl_test::quarter_png(); }

  DrawList frame() const {
    DrawList list;
    list.output = {320, 200};
    list.clear = kClear;
    return list;
  }
  // The dimmer tests' frame: a patterned window, then `dimmer` cut by a clip at (300, 150).
  DrawList dimmed_pattern(const DrawCommand& dimmer) const {
    DrawList list = frame();
    DrawSprite pattern;
    pattern.texture = "Art/quarter";
    pattern.dst = {0, 0, 320, 200};
    list.commands.push_back(pattern);
    list.commands.push_back(DrawClip{{0, 0, 300, 150}});
    list.commands.push_back(dimmer);
    list.commands.push_back(DrawClip{});
    return list;
  }

  sdl_test::MapResources resources_;
  sdl_test::LogLines log_;
  // Built from resources_ and log_, so it has to be declared after both.
  SdlOffscreen offscreen_{resources_, log_.log};
};

TEST_F(OffscreenTest, FillsAndClipsLandOnTheirPixels) {
  DrawList list = frame();
  list.commands.push_back(DrawFill{{10, 10, 20, 20}, {0, 200, 0, 255}});
  list.commands.push_back(DrawClip{{100, 100, 10, 10}});
  // The fill covers 90 to 129 on both axes, but the clip lets only 100 to 109 through. Pixel (95,
  // 95) is thus inside the fill and outside the clip.
  list.commands.push_back(DrawFill{{90, 90, 40, 40}, {200, 200, 0, 255}});
  // An empty rectangle lifts the clip; if it stayed in force, the next fill at x = 200 would not
  // appear.
  list.commands.push_back(DrawClip{});
  list.commands.push_back(DrawFill{{200, 10, 20, 20}, {255, 255, 255, 128}});  // half over the clear colour
  SDL_Surface* s = offscreen_.render(list);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sdl_test::pixel(s, 15, 15), (Color{0, 200, 0, 255}));
  EXPECT_EQ(sdl_test::pixel(s, 5, 5), kClear);
  EXPECT_EQ(sdl_test::pixel(s, 105, 105), (Color{200, 200, 0, 255}));
  EXPECT_EQ(sdl_test::pixel(s, 95, 95), kClear) << "outside the clip rectangle";
  // An alpha of 128 is about half, so red lands near (255 + 10) / 2 = 132.5; the tolerance of 2
  // leaves room for rounding.
  const Color half = sdl_test::pixel(s, 210, 20);
  EXPECT_NEAR(half.r, (255 + 10) / 2.0, 2);
  EXPECT_NEAR(half.b, (255 + 30) / 2.0, 2);
}

struct SpriteCase {
  const char* name;
  // Left empty, it stands for the whole texture.
  RectF src;
  bool flip_x;
  Color tint;
  Vec2 probe;  // inside the 64x64 sprite drawn at (100, 50)
  Color expected;
};

class SpriteTest : public OffscreenTest, public ::testing::WithParamInterface<SpriteCase> {};

// The 8x8 texture is drawn at 64x64, so a probe divided by 8 gives its texel: (8, 8) is texel (1,
// 1), in the blue quarter, and (56, 56) is texel (7, 7), red. Flipped, x = 56 reads column 0
// instead of 7, and turns blue.
TEST_P(SpriteTest, DrawsTheRightTexels) {
  const SpriteCase& c = GetParam();
  DrawList list = frame();
  DrawSprite sprite;
  sprite.texture = "Art/quarter";
  sprite.src = c.src;
  sprite.dst = {100, 50, 64, 64};
  sprite.flip_x = c.flip_x;
  sprite.tint = c.tint;
  list.commands.push_back(sprite);
  SDL_Surface* s = offscreen_.render(list);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sdl_test::pixel(s, 100 + static_cast<int>(c.probe.x), 50 + static_cast<int>(c.probe.y)), c.expected);
  EXPECT_EQ(sdl_test::pixel(s, 99, 49), kClear);
}

// The tint multiplies each channel, so blue under a red tint comes out black. The case names
// become part of the test names, which allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sprites, SpriteTest,
                         ::testing::Values(SpriteCase{"whole_top_left", {}, false, {}, {8, 8}, kBlue},
                                           SpriteCase{"whole_bottom_right", {}, false, {}, {56, 56}, kRed},
                                           SpriteCase{"flipped_top_right", {}, true, {}, {56, 8}, kBlue},
                                           SpriteCase{"flipped_top_left", {}, true, {}, {8, 8}, kRed},
                                           SpriteCase{"sub_rect_of_blue", {0, 0, 4, 4}, false, {}, {56, 56}, kBlue},
                                           SpriteCase{"sub_rect_of_red", {4, 0, 4, 8}, false, {}, {8, 8}, kRed},
                                           SpriteCase{"tinted", {}, false, {255, 0, 0, 255}, {8, 8}, {0, 0, 0, 255}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Pieces of a nine-slice meet at fractional edges: each is drawn from the rounded edges, so no column of
// the clear colour shows between them, and a steady frame stretches nothing anew.
TEST_F(OffscreenTest, SlicePiecesMeetWithoutSeamsAndScaleOnce) {
  const float edges[] = {10.4f, 40.6f, 171.5f, 201.7f};
  DrawList list = frame();
  for (int i = 0; i < 3; ++i) {
    DrawSprite piece;
    piece.texture = "Art/quarter";
    piece.src = {static_cast<float>(i) * 2.0f, 0, 2, 8};
    piece.dst = {edges[i], 20.3f, edges[i + 1] - edges[i], 30.2f};
    list.commands.push_back(piece);
  }
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGB888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  ASSERT_NE(renderer, nullptr);
  SdlFonts fonts(log_.log);
  SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
  SDL_Surface* s = surface.get();
  for (int frame_number = 0; frame_number < 3; ++frame_number) {
    SCOPED_TRACE(frame_number);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kClear.r, kClear.g, kClear.b));
    painter.draw(list);
    SDL_RenderPresent(renderer.get());
    for (int x = 11; x < 201; ++x) {
      for (const int y : {21, 35, 49}) ASSERT_NE(sdl_test::pixel(s, x, y), kClear) << x << "," << y;
    }
    EXPECT_EQ(sdl_test::pixel(s, 9, 35), kClear);
    EXPECT_EQ(sdl_test::pixel(s, 202, 35), kClear);
    EXPECT_EQ(sdl_test::pixel(s, 100, 19), kClear);
    EXPECT_EQ(sdl_test::pixel(s, 100, 51), kClear);
  }
  // The third piece is all red: a fill, no copy. The two with a blue corner get one copy each.
  EXPECT_EQ(painter.sprites().scaled_built(), 2u)
      << "one stretched copy per two-coloured piece, made once its size has held for three frames";
}

// A steady tinted sprite is drawn from a copy with the tint baked in (SDL's tinted blit is its slow
// loop): the copy is made once and shows the very colours the modulated blit showed before it.
TEST_F(OffscreenTest, ASteadyTintedSpriteIsDrawnFromABakedCopyWithTheSameColours) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGB888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  ASSERT_NE(renderer, nullptr);
  SdlFonts fonts(log_.log);
  SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
  DrawList list = frame();
  DrawSprite tinted;
  tinted.texture = "Art/quarter";
  tinted.dst = {10, 10, 8, 8};
  tinted.tint = {128, 255, 64, 255};
  list.commands.push_back(tinted);
  const auto draw = [&] {
    SDL_FillRect(surface.get(), nullptr, 0);
    painter.draw(list);
    SDL_RenderPresent(renderer.get());
    return std::pair{sdl_test::pixel(surface.get(), 11, 11), sdl_test::pixel(surface.get(), 16, 16)};
  };
  const auto modulated = draw();
  EXPECT_EQ(modulated.first, (Color{0, 0, 64, 255}));
  EXPECT_EQ(modulated.second, (Color{128, 0, 0, 255}));
  EXPECT_EQ(painter.sprites().scaled_built(), 0u);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(draw(), modulated) << f;
  EXPECT_EQ(painter.sprites().scaled_built(), 1u);
}

// A bobbing sprite passes through the same few sizes at every loop: none holds for long, so none is
// copied, and the copies of steady sprites are not pushed out by them.
TEST_F(OffscreenTest, SizesOfALoopingScaleTweenAreNeverCopied) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGB888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  ASSERT_NE(renderer, nullptr);
  SdlFonts fonts(log_.log);
  SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
  const float sizes[] = {40, 44, 48, 44};
  for (int f = 0; f < 40; ++f) {
    DrawList list = frame();
    DrawSprite bob;
    bob.texture = "Art/quarter";
    bob.src = {0, 0, 2, 8};
    bob.dst = {10, 10, sizes[f % 4], 60};
    list.commands.push_back(bob);
    painter.draw(list);
  }
  EXPECT_EQ(painter.sprites().scaled_built(), 0u);
}

// A translucent plain sprite (a dimmer) is blitted as opaque tiles at a constant alpha on the software
// renderer: over a patterned frame, across tile edges and cut by a clip, it shows what the blended
// fill it stands for shows.
TEST_F(OffscreenTest, ADimmerShowsWhatTheBlendedFillShows) {
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
  resources_.files["Art/white"] = sdl_test::png_of(white);

  const RectF area{20.0f, 11.0f, 290.0f, 170.0f};  // more than one tile each way
  const auto render = [&](const DrawCommand& dimmer) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGB888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    SdlFonts fonts(log_.log);
    SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
    painter.draw(dimmed_pattern(dimmer));
    SDL_RenderPresent(renderer.get());
    return surface;
  };
  DrawSprite dimmer;
  dimmer.texture = "Art/white";
  dimmer.src = {0, 0, 1, 1};
  dimmer.dst = area;
  dimmer.tint = {0, 0, 40, 160};
  const SurfacePtr tiles = render(dimmer);
  const SurfacePtr fill = render(DrawFill{area, {0, 0, 40, 160}});
  int darker = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Color a = sdl_test::pixel(tiles.get(), x, y);
      const Color b = sdl_test::pixel(fill.get(), x, y);
      ASSERT_NEAR(a.r, b.r, 2) << x << "," << y;
      ASSERT_NEAR(a.g, b.g, 2) << x << "," << y;
      ASSERT_NEAR(a.b, b.b, 2) << x << "," << y;
      darker += a.r < 200 && x >= 160 ? 1 : 0;
    }
  }
  // Dimmed inside both the area and the clip (the pattern is red there), untouched beyond the clip.
  EXPECT_EQ(darker, (300 - 160) * (150 - 11));
  EXPECT_EQ(sdl_test::pixel(tiles.get(), 310, 100), (Color{255, 0, 0, 255}));
}

// Drawing into a window, the software renderer's dimmer is blended into the window's own pixels after
// what was queued before it: the same pixels again as the blended fill, clip and order kept.
TEST_F(OffscreenTest, ADimmerInAWindowShowsWhatTheBlendedFillShows) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("dimmer", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const RectF area{20.0f, 11.0f, 290.0f, 170.0f};
  const auto render = [&](bool as_fill) {
    std::vector<Color> pixels;
    RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) return pixels;
    {
      SdlFonts fonts(log_.log);
      SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
      DrawSprite dimmer;
      dimmer.texture = "Art/quarter";
      dimmer.src = {5, 5, 1, 1};  // one red texel, tinted black
      dimmer.dst = area;
      dimmer.tint = {0, 0, 0, 160};
      DrawList list = as_fill ? dimmed_pattern(DrawFill{area, {0, 0, 0, 160}}) : dimmed_pattern(dimmer);
      list.commands.push_back(DrawFill{{290, 140, 20, 20}, {0, 255, 0, 255}});  // after the dimmer: over it
      painter.draw(list);
      SDL_RenderFlush(renderer.get());
      EXPECT_EQ(painter.sprites().direct_blends(), as_fill ? 0u : 1u);
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) pixels.push_back(sdl_test::pixel(s, x, y));
    }
    return pixels;
  };
  const std::vector<Color> direct = render(false);
  const std::vector<Color> fill = render(true);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_EQ(direct.size(), 320u * 200u);
  ASSERT_EQ(fill.size(), direct.size());
  int darker = 0;
  for (std::size_t i = 0; i < direct.size(); ++i) {
    ASSERT_NEAR(direct[i].r, fill[i].r, 2) << i % 320 << "," << i / 320;
    ASSERT_NEAR(direct[i].g, fill[i].g, 2) << i % 320 << "," << i / 320;
    ASSERT_NEAR(direct[i].b, fill[i].b, 2) << i % 320 << "," << i / 320;
    darker += direct[i].r < 200 && direct[i].g == 0 && i % 320 >= 160 ? 1 : 0;
  }
  EXPECT_EQ(darker, (300 - 160) * (150 - 11) - 10 * 10) << "dimmed inside the area and the clip, under the square";
  EXPECT_EQ(direct[100 * 320 + 310], (Color{255, 0, 0, 255})) << "beyond the clip";
  EXPECT_EQ(direct[145 * 320 + 295], (Color{0, 255, 0, 255})) << "drawn after the dimmer";
}

// A window repainted in parts: frame after frame (a moving sprite, a world that goes and comes back in
// another place, a stretched sprite across a damaged edge) it holds what the same frame painted whole
// shows, pixel for pixel.
TEST_F(OffscreenTest, AWindowRepaintedInPartsShowsWhatAWholeRepaintShows) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("parts", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  ASSERT_TRUE(renderer) << SDL_GetError();
  const auto with_world = [&](float world_x, float sprite_x) {
    DrawList list = frame();
    list.world_size = {40, 25};
    list.world_dst = {world_x, 0, 320, 200};
    list.world_clip = {0, 0, 320, 200};
    list.world_clear = {40, 40, 90, 255};
    DrawSprite block;
    block.texture = "Art/quarter";
    block.dst = {5, 5, 8, 8};
    list.world.push_back(block);
    DrawSprite stretched;  // drawn by SDL's own stretch for its first frames
    stretched.texture = "Art/quarter";
    stretched.dst = {sprite_x, 40, 37, 23};
    list.commands.push_back(stretched);
    list.commands.push_back(DrawFill{{sprite_x + 30, 120, 20, 20}, kBlue});
    return list;
  };
  std::vector<DrawList> frames = {with_world(0, 10), with_world(0, 14), with_world(0, 14)};
  DrawList no_world = with_world(0, 14);
  no_world.world_size = {};
  frames.push_back(no_world);
  frames.push_back(with_world(-40, 60));
  for (int i = 0; i < 4; ++i) frames.push_back(with_world(-40, 60));  // the stretched sprite gets its copy
  {
    SdlFonts fonts(log_.log);
    SdlPainter painter(renderer.get(), resources_, fonts, log_.log);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      painter.draw_changes(frames[f]);
      SDL_RenderFlush(renderer.get());
      SDL_Surface* shown = SDL_GetWindowSurface(window);
      SDL_Surface* whole = offscreen_.render(frames[f]);
      ASSERT_NE(whole, nullptr);
      int unlike = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) unlike += sdl_test::pixel(shown, x, y) == sdl_test::pixel(whole, x, y) ? 0 : 1;
      }
      EXPECT_EQ(unlike, 0) << "frame " << f;
    }
  }
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(OffscreenTest, MissingOrBrokenArtDrawsNothingAndLogsOnce) {
  // Only the first four bytes of the PNG signature, so the file is found but cannot be decoded.
  resources_.files["Art/broken"] = {std::byte{0x89}, std::byte{'P'}, std::byte{'N'}, std::byte{'G'}};
  DrawList list = frame();
  for (const char* path : {"Art/missing", "Art/broken"}) {
    DrawSprite sprite;
    sprite.texture = path;
    // The sprite would cover the whole frame, so anything drawn for it would show at the centre
    // pixel.
    sprite.dst = {0, 0, 320, 200};
    list.commands.push_back(sprite);
  }
  for (int i = 0; i < 3; ++i) {
    SDL_Surface* s = offscreen_.render(list);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sdl_test::pixel(s, 160, 100), kClear);
  }
  EXPECT_EQ(log_.count_containing("Art/missing"), 1);
  EXPECT_EQ(log_.count_containing("Art/broken"), 1);
}

TEST_F(OffscreenTest, TextInEveryScriptProducesPixelsInsideItsBox) {
  const char* samples[] = {"Exit", "最高分:123", "لعبة التجنب الفوري", "언어:한국어", "Ngôn ngữ: tiếng Việt"};
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    DrawList list = frame();
    DrawText text;
    text.runs.push_back(TextRun{sample, 24.0f, {255, 255, 255, 255}, false});
    text.box = {0, 60, 320, 80};
    list.commands.push_back(text);
    SDL_Surface* s = offscreen_.render(list);
    ASSERT_NE(s, nullptr);
    // The box spans rows 60 to 139. More than 50 changed pixels show that glyphs were drawn, and
    // the band above it must stay untouched.
    EXPECT_GT(sdl_test::pixels_unlike(s, {0, 60, 320, 80}, kClear), 50);
    EXPECT_EQ(sdl_test::pixels_unlike(s, {0, 0, 320, 60}, kClear), 0) << "a one-line label stays in its box";
  }
}

TEST_F(OffscreenTest, SavedPngHoldsTheRenderedPixels) {
  DrawList list = frame();
  list.commands.push_back(DrawFill{{0, 0, 160, 200}, {0, 128, 255, 255}});
  // The process id keeps test processes running side by side from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("zentrip_offscreen_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(offscreen_.save_png(list, path.string()));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  // Removed before the checks, so that a failing ASSERT leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 320);
  EXPECT_EQ(loaded->h, 200);
  EXPECT_EQ(sdl_test::pixel(loaded, 10, 10), (Color{0, 128, 255, 255}));
  EXPECT_EQ(sdl_test::pixel(loaded, 300, 10), kClear);
  SDL_FreeSurface(loaded);

  EXPECT_FALSE(offscreen_.save_png(list, "/nonexistent-dir/shot.png"));
  // An output without pixels must make save_png return false, even for a path that worked before.
  list.output = {0, 0};
  EXPECT_FALSE(offscreen_.save_png(list, path.string()));
}

}  // namespace
}  // namespace zentrip
