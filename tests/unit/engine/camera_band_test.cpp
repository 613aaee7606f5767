// The banner band below the scene: the scene keeps its aspect and its world layer, the band is drawn
// and takes pointers, and without a band nothing changes.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/scene_renderer.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip {
namespace {

Camera scene_camera(float band) {
  Camera c;
  c.aspect = 16.0f / 9.0f;
  c.half_height = 5.0f;
  c.band_bottom = band;
  return c;
}

Sprite sprite(const char* texture, Vec2 size) {
  Sprite s;
  s.texture = texture;
  s.size = size;
  return s;
}

TEST(CameraBand, TheSceneKeepsItsAspectAboveTheBandAndWithoutOneFillsTheOutput) {
  const CameraView plain(scene_camera(0.0f), {1280, 720});
  EXPECT_FLOAT_EQ(plain.viewport().w, 1280.0f);
  EXPECT_FLOAT_EQ(plain.viewport().h, 720.0f);
  EXPECT_FLOAT_EQ(plain.band().h, 0.0f);

  const CameraView banded(scene_camera(0.5f), {1280, 720});
  const RectF& vp = banded.viewport();
  const RectF& band = banded.band();
  EXPECT_FLOAT_EQ(vp.y, 0.0f);
  EXPECT_NEAR(vp.w / vp.h, 16.0f / 9.0f, 1e-3f);  // letterboxed beside, never stretched
  EXPECT_FLOAT_EQ(band.y, vp.y + vp.h);
  EXPECT_FLOAT_EQ(band.x, vp.x);
  EXPECT_FLOAT_EQ(band.w, vp.w);
  EXPECT_NEAR(band.h, vp.h * 0.5f / 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(vp.h + band.h, 720.0f);
  // The scene's lower edge is the band's upper one; half a band lower is the band's middle.
  EXPECT_NEAR(banded.to_screen({0.0f, -5.0f}).y, band.y, 1e-3f);
  EXPECT_NEAR(banded.to_screen({0.0f, -5.25f}).y, band.y + band.h * 0.5f, 1e-3f);
}

TEST(CameraBand, TheWorldLayerFillsTheSceneAndWhatLiesInTheBandIsDrawnThere) {
  test::EngineFixture f;
  SceneGraph& scene = f.engine.scene();
  Camera cam = scene_camera(0.5f);
  cam.world_order_end = 45;
  const Handle floor = scene.create("Floor");
  scene.get(floor)->sprite = sprite("floor", {4.0f, 1.0f});
  scene.get(floor)->order = 10;
  const Handle strip = scene.create("Strip");
  scene.get(strip)->local.position = {0.0f, -5.25f, 0.0f};
  scene.get(strip)->sprite = sprite("strip", {3.2f, 0.5f});
  scene.get(strip)->order = 130;
  // Just enough of a PNG for its size: the signature and the IHDR chunk's width and height (16 x 16).
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
  f.resources.files["floor"] = png;
  f.resources.files["strip"] = png;
  TextureSizes sizes(&f.resources, f.log);
  DrawList list;
  build_draw_list(scene, cam, sizes, {1280, 720}, list);
  const CameraView view(cam, {1280, 720});
  EXPECT_FLOAT_EQ(list.world_dst.y, view.viewport().y);
  EXPECT_FLOAT_EQ(list.world_dst.h, view.viewport().h);  // the art scales to the scene alone
  ASSERT_EQ(list.world.size(), 1u);
  // At the art's own scale in the world target: one unit is twelve texture pixels high.
  EXPECT_FLOAT_EQ(std::get<DrawSprite>(list.world[0]).dst.h, kArtPixelsPerUnit);
  const DrawSprite* drawn = nullptr;
  for (const DrawCommand& c : list.commands) {
    if (const auto* s = std::get_if<DrawSprite>(&c); s && s->texture == "strip") drawn = s;
  }
  ASSERT_NE(drawn, nullptr) << list.commands.size() << " commands, " << list.world.size() << " in the world";
  EXPECT_NEAR(drawn->dst.y, view.band().y, 1e-3f);
  EXPECT_NEAR(drawn->dst.h, view.band().h, 1e-3f);
}

}  // namespace
}  // namespace zentrip
