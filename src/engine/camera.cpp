// Letterbox arithmetic for the orthographic camera.
#include "engine/camera.h"

#include <cmath>

namespace zentrip {

CameraView::CameraView(const Camera& cam, SizeI output) : cam_(cam) {
  const float ow = static_cast<float>(output.w);
  const float oh = static_cast<float>(output.h);
  // The scene and the band below it are fitted as one box; the scene keeps the camera's aspect.
  const float scene_units = 2.0f * cam.half_height;
  const float band = cam.band_bottom > 0.0f && scene_units > 0.0f ? cam.band_bottom : 0.0f;
  const float aspect = band > 0.0f ? cam.aspect * scene_units / (scene_units + band) : cam.aspect;
  float vw = ow;
  float vh = oh;
  if (oh > 0 && ow / oh > aspect) {
    vw = std::round(oh * aspect);
  } else if (aspect > 0) {
    vh = std::round(ow / aspect);
  }
  const float box_x = std::floor((ow - vw) * 0.5f);
  const float box_y = std::floor((oh - vh) * 0.5f);
  // Not rounded: the scene's width in world units must stay what the camera's aspect says.
  const float scene_h = band > 0.0f ? vh * scene_units / (scene_units + band) : vh;
  viewport_ = {box_x, box_y, vw, scene_h};
  band_ = {box_x, box_y + scene_h, vw, vh - scene_h};
  ppu_ = cam.half_height > 0 ? scene_h / scene_units : 1.0f;
}

// World y grows upward and screen y downward, hence the minus.
Vec2 CameraView::to_screen(Vec2 w) const {
  return {viewport_.x + viewport_.w * 0.5f + (w.x - cam_.center.x) * ppu_,
          viewport_.y + viewport_.h * 0.5f - (w.y - cam_.center.y) * ppu_};
}

Vec2 CameraView::to_world(Vec2 s) const {
  return {cam_.center.x + (s.x - viewport_.x - viewport_.w * 0.5f) / ppu_,
          cam_.center.y - (s.y - viewport_.y - viewport_.h * 0.5f) / ppu_};
}

}  // namespace zentrip
