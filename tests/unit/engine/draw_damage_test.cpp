// Frame damage: what two command lists draw differently (a moved sprite, a label put in or taken out,
// the same sprite cut by another clip), the tile grid's merged rectangles, and areas grown to hold what
// must be drawn in one piece.
#include "engine/draw_damage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zentrip {

void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
}

namespace {

DrawSprite sprite(float x, float y, float w = 10.0f, float h = 10.0f) {
  DrawSprite s;
  s.texture = "Art/block";
  s.dst = {x, y, w, h};
  return s;
}

DrawText label(const char* text, float x, float y) {
  DrawText t;
  t.runs.push_back(TextRun{text, 20.0f, {255, 255, 255, 255}, false});
  t.box = {x, y, 100, 30};
  return t;
}

// The cut bounds the painter would measure: the command's own, or a fixed box for text.
std::vector<PixelRect> bounds_of(const std::vector<DrawCommand>& list) {
  std::vector<PixelRect> out;
  for (const DrawCommand& c : list) {
    const auto* t = std::get_if<DrawText>(&c);
    out.push_back(t != nullptr ? PixelRect{static_cast<int>(t->box.x), static_cast<int>(t->box.y), 100, 30}
                               : draw_bounds(c));
  }
  return out;
}

// Which 64x16 tiles of a 640x320 output the damage between two lists covers, as merged rectangles.
std::vector<PixelRect> damage_between(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                                      std::vector<PixelRect> before_bounds = {},
                                      std::vector<PixelRect> after_bounds = {}) {
  if (before_bounds.empty()) before_bounds = bounds_of(before);
  if (after_bounds.empty()) after_bounds = bounds_of(after);
  Damage d;
  d.reset({640, 320});
  add_command_damage(before, before_bounds, after, after_bounds, d);
  return d.rects();
}

TEST(DrawDamage, OnlyWhatChangedBetweenTwoListsIsDamaged) {
  const std::vector<DrawCommand> base = {sprite(100, 100), label("12", 300, 200), sprite(500, 20)};
  struct Case {
    const char* what;
    std::vector<DrawCommand> after;
    std::vector<PixelRect> want;
  };
  const Case cases[] = {
      {"the same list", base, {}},
      // 100..110 rounded out by a pixel: tiles 64..128 across, 96..112 down.
      {"a sprite moved by a fraction", {sprite(100.5f, 100), base[1], base[2]}, {{64, 96, 64, 16}}},
      {"a sprite moved far: both places", {sprite(100, 260), base[1], base[2]}, {{64, 96, 64, 16}, {64, 256, 64, 16}}},
      {"a label changed its text", {base[0], label("13", 300, 200), base[2]}, {{256, 192, 192, 48}}},
      {"a label put in: nothing after it", {base[0], label("new", 20, 20), base[1], base[2]}, {{0, 16, 128, 48}}},
      {"a label taken out", {base[0], base[2]}, {{256, 192, 192, 48}}},
      {"a tint changed",
       {base[0], base[1],
        [] {
          DrawSprite s = sprite(500, 20);
          s.tint.a = 128;
          return DrawCommand{s};
        }()},
       {{448, 16, 64, 16}}},
  };
  for (const Case& c : cases) EXPECT_EQ(damage_between(base, c.after), c.want) << c.what;
}

TEST(DrawDamage, TheSameSpriteCutByAnotherClipIsDamaged) {
  const std::vector<DrawCommand> list = {sprite(100, 100, 50, 50)};
  const PixelRect whole = draw_bounds(list[0]);
  const PixelRect cut = intersect(whole, {0, 0, 120, 320});
  EXPECT_TRUE(damage_between(list, list, {whole}, {whole}).empty());
  const std::vector<PixelRect> rects = damage_between(list, list, {whole}, {cut});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (PixelRect{64, 96, 128, 64}));
}

TEST(DrawDamage, BoundsHoldEveryPixelARotatedSpriteCovers) {
  DrawSprite s = sprite(100, 100, 40, 10);
  s.angle_deg = 90.0f;
  const PixelRect b = draw_bounds(s);
  // Turned a quarter about its centre (120, 105): 10 wide, 40 tall.
  EXPECT_LE(b.x, 115);
  EXPECT_GE(b.x + b.w, 125);
  EXPECT_LE(b.y, 85);
  EXPECT_GE(b.y + b.h, 125);
  EXPECT_LE(b.w, 16) << "a box around the turned sprite, not around every angle";
  EXPECT_TRUE(draw_bounds(DrawClip{{0, 0, 10, 10}}).empty());
  EXPECT_TRUE(draw_bounds(sprite(1.0e30f, 0)).empty()) << "a box past any output is nothing";
}

TEST(DrawDamage, TilesMergeIntoFewRectanglesCutToTheOutput) {
  Damage d;
  d.reset({200, 50});
  EXPECT_FALSE(d.any());
  d.add({10, 5, 100, 30});     // tiles 0-1 across, bands 0-2 down
  d.add({150, 40, 500, 500});  // beyond the output: cut to its edge
  d.add({-20, -20, 10, 10});   // wholly outside: nothing
  EXPECT_TRUE(d.any());
  EXPECT_EQ(d.rects(), (std::vector<PixelRect>{{0, 0, 128, 32}, {0, 32, 200, 16}, {128, 48, 72, 2}}));
  d.reset({200, 50});
  d.add_all();
  EXPECT_EQ(d.rects(), (std::vector<PixelRect>{{0, 0, 200, 50}}));
}

TEST(DrawDamage, AreasGrowToHoldWhatMustBeDrawnWhole) {
  struct Case {
    const char* what;
    std::vector<PixelRect> areas;
    std::vector<PixelRect> whole;
    std::vector<PixelRect> want;
  };
  const Case cases[] = {
      {"a piece inside an area leaves it", {{0, 0, 64, 16}}, {{10, 2, 20, 10}}, {{0, 0, 64, 16}}},
      {"a piece across an edge grows the area", {{0, 0, 64, 16}}, {{50, 10, 30, 20}}, {{0, 0, 80, 30}}},
      {"a piece that meets no area adds none", {{0, 0, 64, 16}}, {{200, 200, 10, 10}}, {{0, 0, 64, 16}}},
      {"areas that come to overlap become one",
       {{0, 0, 64, 16}, {128, 0, 64, 16}},
       {{40, 4, 100, 8}},
       {{0, 0, 192, 16}}},
      {"growth that reaches another piece takes it too",
       {{0, 0, 64, 16}},
       {{60, 0, 20, 40}, {70, 35, 50, 10}},
       {{0, 0, 120, 45}}},
  };
  for (const Case& c : cases) {
    std::vector<PixelRect> areas = c.areas;
    enclose(areas, c.whole);
    EXPECT_EQ(areas, c.want) << c.what;
  }
}

}  // namespace
}  // namespace zentrip
