// Small scene components: bobbing (Move), the spinner (kaitenn), and the two camera fitters for
// screens of other shapes than the design.
#pragma once

#include <optional>

#include "engine/behaviour.h"
#include "engine/geometry.h"
#include "engine/handle.h"

namespace zentrip {
class SceneGraph;
class Tweens;
}  // namespace zentrip

namespace zentrip::round {

// Bobs its object back and forth by (habax, habay), one leg every `sokudo` seconds, while enabled.
class Bobbing : public Behaviour {
 public:
  Bobbing(SceneGraph& scene, Tweens& tweens, Handle self, float habax, float habay, float sokudo);
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  void update(float, float) override {}

 private:
  SceneGraph& scene_;
  Tweens& tweens_;
  Handle self_;
  float habax_, habay_, sokudo_;
  Vec2 syokiPoint_;
  bool enabled_ = false;
};

// The bobbing component on an object, if it has one.
Bobbing* bobbing_on(SceneGraph& scene, Handle h);

// Turns its object by -180 degrees a second about z.
class Spinner : public Behaviour {
 public:
  Spinner(SceneGraph& scene, Handle self) : scene_(scene), self_(self) {}
  void update(float dt, float unscaled_dt) override;

 private:
  SceneGraph& scene_;
  Handle self_;
};

// Rounds to two decimals, ties to even.
float round2(float v);

// Fitter 1: the viewport that shows a design of `size_h` x `size_w` on the screen unstretched;
// nothing when the shapes agree.
std::optional<RectF> fit_viewport(float size_h, float size_w, float screen_w, float screen_h);

struct OrthoFit {
  float orthographic_size = 5.0f;
  std::optional<Color> background;
};
// Fitter 2: the orthographic size that keeps the design width on screens narrower than 9:16.
OrthoFit fit_orthographic(float screen_w, float screen_h, float max_design_width = 640.0f, float ratio_w = 9.0f,
                          float ratio_h = 16.0f, float default_size = 5.0f);

}  // namespace zentrip::round
