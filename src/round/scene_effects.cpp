// Bobbing, spinner and the camera fitters.
#include "round/scene_effects.h"

#include <cmath>

#include "engine/scene_graph.h"
#include "engine/tweens.h"

namespace zentrip::round {

Bobbing::Bobbing(SceneGraph& scene, Tweens& tweens, Handle self, float habax, float habay, float sokudo)
    : scene_(scene), tweens_(tweens), self_(self), habax_(habax), habay_(habay), sokudo_(sokudo) {
  // The rest point is taken once, at construction, so the object must already stand in its place
  // when the component is made.
  const Vec3 p = scene_.world_position(self_);
  syokiPoint_ = {p.x, p.y};
}

void Bobbing::set_enabled(bool on) {
  // Always acts: a restart stops every tween, so "already enabled" does not mean "still bobbing".
  enabled_ = on;
  if (on) {
    TweenSpec t;
    t.kind = TweenKind::MoveBy;
    t.value = {habax_, habay_, 0.0f};
    t.axes = Axes::xy();
    t.duration = sokudo_;
    t.ease = Ease::Linear;
    t.ping_pong = true;
    tweens_.start(self_, t);
  } else {
    tweens_.stop(self_);
    // A stop can catch the object in the middle of a leg, so it is put back on the rest point. Its
    // z becomes 0 whatever it was before.
    scene_.set_world_position(self_, {syokiPoint_.x, syokiPoint_.y, 0.0f});
  }
}

Bobbing* bobbing_on(SceneGraph& scene, Handle h) {
  SceneObject* o = scene.get(h);
  if (!o) return nullptr;
  for (auto& b : o->behaviours) {
    // The first match wins, and the pointer stays owned by the object's behaviour list, so don't
    // keep it beyond the object's life.
    if (auto* bob = dynamic_cast<Bobbing*>(b.get())) return bob;
  }
  return nullptr;
}

void Spinner::update(float dt, float) {
  if (SceneObject* o = scene_.get(self_)) o->local.rot_z += -180.0f * dt;
}

float round2(float v) {
  const double scaled = static_cast<double>(v) * 100.0;
  return static_cast<float>(std::nearbyint(scaled) / 100.0);  // the default rounding mode: ties to even
}

std::optional<RectF> fit_viewport(float size_h, float size_w, float screen_w, float screen_h) {
  const float t = size_h / size_w;
  const float a = screen_h / screen_w;
  // The design is taller in shape than the screen, so it fills the height and is centred between
  // side bars. A 16 high, 9 wide design on a square screen has t = 1.78 and a = 1, which gives x
  // 0.22 and width 0.56.
  if (t > a) return RectF{round2((1.0f - a / t) * 0.5f), 0.0f, round2(a / t), 1.0f};
  if (t < a) return RectF{0.0f, round2((1.0f - t / a) * 0.5f), 1.0f, round2(t / a)};
  return std::nullopt;
}

OrthoFit fit_orthographic(float screen_w, float screen_h, float max_design_width, float ratio_w, float ratio_h,
                          float default_size) {
  OrthoFit f;
  f.orthographic_size = default_size;
  // Only a strictly narrower screen is refitted; at the ratio or wider, the default size stays and
  // background is left empty. A 1080 x 2400 screen (0.45 against 0.5625) gets 2.222 * 640 * 0.5 =
  // 711.1.
  if (screen_w / screen_h < ratio_w / ratio_h) {
    f.background = Color{0, 0, 0, 26};
    f.orthographic_size = (screen_h / screen_w) * max_design_width * 0.5f;
  }
  return f;
}

}  // namespace zentrip::round
