// A simple bot for soak runs, benchmarks and the attract mode: it starts rounds, steers the runner
// to the nearest opening's centre and restarts after a crush, through the same keys a player uses.
#pragma once

#include "engine/input.h"

namespace zentrip {
class Engine;
namespace round {
class Round;
}
}  // namespace zentrip

namespace zentrip::app {

class Autoplay {
 public:
  // Adds this frame's key edges to the snapshot, before the frame runs.
  void steer(Engine& engine, const round::Round& main, InputSnapshot& input);

 private:
  void hold(InputSnapshot& in, Key k, bool on);
  bool left_ = false;
  bool right_ = false;
  double dead_since_ = -1.0;
  bool tap_ = false;
};

}  // namespace zentrip::app
