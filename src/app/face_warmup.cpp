// Collecting the shown labels' text for the fonts.
#include "app/face_warmup.h"

namespace zentrip::app {

FaceWarmup::FaceWarmup(Engine& engine) : engine_(engine) {
  engine_.on_shown([this](Handle h) { shown_.push_back(h); });
}

FaceWarmup::~FaceWarmup() { engine_.on_shown(nullptr); }

std::map<std::string, std::string> FaceWarmup::take() {
  if (first_) shown_.assign(1, engine_.scene().root());
  first_ = false;
  std::map<std::string, std::string> text;
  const SceneGraph& scene = engine_.scene();
  for (const Handle from : shown_) {
    if (!scene.active_in_hierarchy(from)) continue;  // hidden again, or gone
    scene.walk(from, [&](Handle, const SceneObject& o) {
      if (!o.active) return false;
      if (o.label) text[o.label->font_lang] += o.label->text;
      return true;
    });
  }
  shown_.clear();
  return text;
}

}  // namespace zentrip::app
