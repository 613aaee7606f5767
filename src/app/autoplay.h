// A simple bot for soak runs, benchmarks and the attract mode: it starts rounds, steers the runner
// to the nearest opening's centre, answers the continue offer and restarts after a crush, through the
// same keys and taps a player uses.
#pragma once

#include <string>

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
  // Taps the one active button bound to `op` where nothing covers it; false when there is none.
  bool tap_button(Engine& engine, const std::string& op, InputSnapshot& in);
  void answer_offer(Engine& engine, const round::Round& main, InputSnapshot& in, double now);
  bool left_ = false;
  bool right_ = false;
  double dead_since_ = -1.0;
  bool tap_ = false;
  double offer_tapped_at_ = -1.0;  // the last tap on the open offer's buttons
};

}  // namespace zentrip::app
