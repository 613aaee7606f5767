// Dimming overlays.
#include "round/fade_overlay.h"

#include <cmath>

#include "engine/scene_graph.h"

namespace zentrip::round {

// Fading starts from the image's own tint, scaled to 0..1. Without a sprite all four values stay
// 0.
FadeController::FadeController(SceneGraph& scene, FadeRequests& requests, Handle image, int id)
    : scene_(scene), requests_(requests), image_(image), id_(id) {
  if (const SceneObject* o = scene_.get(image_); o && o->sprite) {
    red_ = o->sprite->tint.r / 255.0f;
    green_ = o->sprite->tint.g / 255.0f;
    blue_ = o->sprite->tint.b / 255.0f;
    alfa_ = o->sprite->tint.a / 255.0f;
  }
}

void FadeController::apply() {
  SceneObject* o = scene_.get(image_);
  if (!o || !o->sprite) return;
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  o->sprite->tint = {byte(red_), byte(green_), byte(blue_), byte(alfa_)};
}

// Only the overlay whose id equals nowid acts, and it clears the shared flag once its fade ends.
// If both flags are set, clearing wins. At the default speed, 0 to 0.8 takes about 0.13 s.
void FadeController::update(float dt, float) {
  if (requests_.nowid != id_) return;
  SceneObject* o = scene_.get(image_);
  if (requests_.isFadeIn) {
    requests_.isFadeOut = false;
    alfa_ -= fadeSpeed * dt;
    if (alfa_ <= 0.0f) {
      alfa_ = 0.0f;  // clamped, so the next darkening starts from clear
      requests_.isFadeIn = false;
      // Switched off only once fully clear, so the image stays visible throughout the fade.
      if (o && o->sprite) o->sprite->enabled = false;
    }
    apply();
  }
  if (requests_.isFadeOut) {
    requests_.isFadeIn = false;
    if (o && o->sprite) o->sprite->enabled = true;
    alfa_ += fadeSpeed * dt;
    if (alfa_ >= 0.8f) {
      alfa_ = 0.8f;
      // Cleared even when the image is gone, so a request cannot stay pending on a missing sprite.
      requests_.isFadeOut = false;
    }
    apply();
  }
}

}  // namespace zentrip::round
