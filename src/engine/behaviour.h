// Game code attached to the frame: a behaviour updates once per frame in its declared slot.
// Behaviours on scene objects (a space's self-removal) run while their object is active.
#pragma once

namespace zentrip {

// Where a behaviour runs within the frame contract's component steps; lower runs first.
enum class UpdateSlot : int {
  Services = 30,    // replies and Java-side messages that completed
  Round = 40,       // the round controller `main`
  Components = 41,  // overlays, bobbing, spinner, sweep, idle coins, ...
  Players = 50,     // the sound and music players serve the request arrays
  KitTimers = 60,   // the compliance kit's timer manager (unscaled)
  AdReward = 70,    // pays a waiting ad reward
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  // `dt` is the scaled frame time; `unscaled_dt` the measured one.
  virtual void update(float dt, float unscaled_dt) = 0;
};

}  // namespace zentrip
