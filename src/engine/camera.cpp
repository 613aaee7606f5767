// Letterbox arithmetic for the orthographic camera.
#include "engine/camera.h"

#include <cmath>

namespace zentrip {

// Centres the largest rectangle of the camera's aspect in the output and takes pixels per world
// unit from its height; to_screen and to_world both work from these two values. A 1920x1200 output
// at 16:9 gives a 1920x1080 viewport at y 60, and 108 pixels per unit with half_height 5.
CameraView::CameraView(const Camera& cam, SizeI output) : cam_(cam) {
  const float ow = static_cast<float>(output.w);
  const float oh = static_cast<float>(output.h);
  float vw = ow;
  float vh = oh;
  if (oh > 0 && ow / oh > cam.aspect) {
    vw = std::round(oh * cam.aspect);
  } else if (cam.aspect > 0) {
    vh = std::round(ow / cam.aspect);
  }
  viewport_ = {std::floor((ow - vw) * 0.5f), std::floor((oh - vh) * 0.5f), vw, vh};
  ppu_ = cam.half_height > 0 ? vh / (2.0f * cam.half_height) : 1.0f;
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
