// The sweep (`dest`, on every space template): while the round's `saku` is above 0 the space removes
// itself. The space's look is sized here too, so what the player sees is exactly what is judged.
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::round {

class Round;

class SpaceSweep : public Behaviour {
 public:
  SpaceSweep(Engine& engine, const Round& round, Handle self) : engine_(engine), round_(round), self_(self) {}
  void update(float dt, float unscaled_dt) override;

 private:
  Engine& engine_;
  const Round& round_;
  Handle self_;
};

// Sizes a freshly placed space's pieces from its type, the screen shape and the space layer's scale.
void size_space_look(Engine& engine, const Round& round, Handle space, int type);

}  // namespace zentrip::round
