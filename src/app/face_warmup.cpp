// Collecting the shown labels' text for the fonts.
#include "app/face_warmup.h"

#include <algorithm>

namespace zentrip::app {

FaceWarmup::FaceWarmup(Engine& engine) : engine_(engine) {
  engine_.on_shown([this](Handle h) { shown_.push_back(h); });
}

FaceWarmup::~FaceWarmup() { engine_.on_shown(nullptr); }

std::map<std::string, std::string> FaceWarmup::take() {
  std::map<std::string, std::string> text;
  const auto add = [&text](const SceneObject& o) {
    if (o.label) text[o.label->font_lang] += o.label->text;
  };
  const SceneGraph& scene = engine_.scene();
  if (first_) {
    // The screens built with the first frame are read whole, hidden panels included: a round's
    // results are hidden at start but reach every player within minutes, and the face their fixed
    // Japanese title needs would otherwise open in the frame that shows them. The screens built
    // later (the language panel, in every script) count only where shown.
    const std::vector<Handle>& late = engine_.late_mounts();
    scene.walk(scene.root(), [&](Handle h, const SceneObject& o) {
      if (std::find(late.begin(), late.end(), h) != late.end()) {
        shown_.push_back(h);
        return false;
      }
      add(o);
      return true;
    });
    first_ = false;
  }
  for (const Handle from : shown_) {
    if (!scene.active_in_hierarchy(from)) continue;  // hidden again, or gone
    scene.walk(from, [&](Handle, const SceneObject& o) {
      if (!o.active) return false;
      add(o);
      return true;
    });
  }
  shown_.clear();
  return text;
}

}  // namespace zentrip::app
