// Nine-sliced panels at any position and scale: the pieces that share an edge meet on the same whole
// pixel, so no column of what lies under the panel shows between them and none is drawn twice.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene_renderer.h"
#include "engine_fixture.h"

namespace zentrip::test {
namespace {

// Just enough of a PNG for the texture's size: the signature and an IHDR chunk.
std::string png_header(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (const uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  }
  s += std::string("\x08\x06\0\0\0", 5);
  return s;
}

TEST(NineSlice, PiecesSharingAnEdgeMeetOnOneWholePixel) {
  EngineFixture f;
  f.resources.files["Sprites/tab"] = png_header(12, 12);
  SceneGraph& s = f.engine.scene();
  const Handle tab = s.create("Tab");
  SceneObject* o = s.get(tab);
  o->sprite = Sprite{};
  o->sprite->texture = "Sprites/tab";
  o->sprite->mode = SpriteMode::Sliced;
  o->sprite->slice = {4, 4, 4, 4};
  Camera cam;
  int checked = 0;
  // Odd window heights give scales that are no whole multiple of the art; positions step by odd fractions.
  for (const int height : {685, 720, 611}) {
    for (int i = 0; i < 40; ++i) {
      o->local.position = {-3.0f + 0.137f * static_cast<float>(i), 1.0f - 0.071f * static_cast<float>(i), 0};
      o->sprite->size = {1.7f + 0.053f * static_cast<float>(i), 0.9f + 0.031f * static_cast<float>(i)};
      DrawList list;
      build_draw_list(s, cam, f.engine.textures(), {height * 16 / 9, height}, list);
      std::vector<DrawSprite> pieces;
      for (const DrawCommand& c : list.commands) {
        if (const auto* d = std::get_if<DrawSprite>(&c)) pieces.push_back(*d);
      }
      ASSERT_EQ(pieces.size(), 9u) << height << " " << i;
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          const RectF& d = pieces[static_cast<std::size_t>(row * 3 + col)].dst;
          EXPECT_EQ(d.x, std::round(d.x));
          EXPECT_EQ(d.w, std::round(d.w));
          if (col < 2) {
            EXPECT_EQ(d.x + d.w, pieces[static_cast<std::size_t>(row * 3 + col + 1)].dst.x);
          }
          if (row < 2) {
            EXPECT_EQ(d.y + d.h, pieces[static_cast<std::size_t>(row * 3 + col + 3)].dst.y);
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 3 * 40 * 9);
}

}  // namespace
}  // namespace zentrip::test
