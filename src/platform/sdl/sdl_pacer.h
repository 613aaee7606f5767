// Present pacing for the software renderer: SDL reports vsync for it but never waits (XShm has no
// vertical blank), so a frame loop asking for vsync would spin. This spaces presents one refresh apart.
#pragma once

#include <chrono>

namespace zentrip {

class PresentPacer {
 public:
  // 0 turns pacing off.
  void set_refresh_hz(int hz);
  // Sleeps until one refresh interval after the previous present; a late frame is not made up for.
  void wait();

 private:
  std::chrono::steady_clock::duration interval_{};
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace zentrip
