// Dimming overlays (FadeController): numbered full-screen images that darken to alpha 0.8 when a
// panel opens and clear when it closes. One shared request (nowid, isFadeOut, isFadeIn) drives them.
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "state/fade_requests.h"

namespace zentrip {
class SceneGraph;
}

namespace zentrip::round {

using state::FadeRequests;

class FadeController : public Behaviour {
 public:
  FadeController(SceneGraph& scene, FadeRequests& requests, Handle image, int id);
  void update(float dt, float unscaled_dt) override;
  float alfa() const { return alfa_; }

  float fadeSpeed = 6.0f;  // alpha units per second

 private:
  void apply();
  SceneGraph& scene_;
  FadeRequests& requests_;
  Handle image_;
  int id_;
  float red_ = 0.0f, green_ = 0.0f, blue_ = 0.0f, alfa_ = 0.0f;  // read from the image at start
};

}  // namespace zentrip::round
