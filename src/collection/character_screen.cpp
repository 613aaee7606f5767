// The character screen's preview bounce.
#include "collection/character_screen.h"

#include "engine/engine.h"

namespace zentrip::collection {

CharacterScreen::CharacterScreen(Engine& engine) : engine_(engine) {}

void CharacterScreen::register_operations() {
  engine_.ops().add("kyara", "mowait", [this] { mowait(); });
  engine_.ops().add("kyara", "modosi", [this] { modosi(); });
  engine_.ops().add("kyara", "senntaku", [this](const OpArg& a) { senntaku(op_arg_text(a)); });
}

void CharacterScreen::modosi() {
  if (SceneObject* o = engine_.scene().get(preview_)) o->local.position.y = -26.0f;
}

void CharacterScreen::senntaku(const std::string& letter) {
  if (mowa_ == 1) return;
  modosi();
  // Selecting a character comes with the roster screen; "0" is the bounce alone.
  (void)letter;
  TweenSpec up;
  up.kind = TweenKind::MoveBy;
  up.local = true;
  up.value = {0.0f, 0.35f, 0.0f};
  up.duration = 0.1f;
  up.delay = 0.01f;
  engine_.tweens().start(preview_, up);
  TweenSpec down = up;
  down.value = {0.0f, -0.35f, 0.0f};
  down.delay = 0.12f;
  // Two relative moves of the same kind: the second replaces the first when it starts.
  engine_.tweens().start(preview_, down);
  mowa_ = 1;
  engine_.delayed().invoke("kyara", "mowait", 0.2f);
}

}  // namespace zentrip::collection
