// The orthographic camera and its letterbox: the logical aspect is fixed when the game screen starts,
// and the scene is fitted into the output at that aspect, never stretched.
#pragma once

#include "engine/geometry.h"

namespace zentrip {

struct Camera {
  Vec2 center;
  float half_height = 5.0f;     // world units from the centre to the top edge
  float aspect = 16.0f / 9.0f;  // logical width / height
  Color background{0, 0, 0, 255};
  // Sprites drawn before this order are the world: drawn at art resolution times
  // `world_art_multiple` and scaled to the output once. 0: everything is drawn at output resolution.
  int world_order_end = 0;
  int world_art_multiple = 1;
  // World units kept free below the scene (the banner band): the scene is letterboxed above it.
  float band_bottom = 0.0f;
};

class CameraView {
 public:
  CameraView(const Camera& cam, SizeI output);
  // The scene's rectangle; the band lies right below it, as wide.
  const RectF& viewport() const { return viewport_; }
  const RectF& band() const { return band_; }
  // The scene and the band together: what is drawn and what takes pointer input.
  RectF frame() const { return {viewport_.x, viewport_.y, viewport_.w, viewport_.h + band_.h}; }
  float pixels_per_unit() const { return ppu_; }
  Vec2 to_screen(Vec2 world) const;
  Vec2 to_world(Vec2 screen) const;

 private:
  Camera cam_;
  RectF viewport_;
  RectF band_;
  float ppu_ = 1.0f;
};

}  // namespace zentrip
