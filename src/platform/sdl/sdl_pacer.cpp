// Present pacing: a sleep to the next refresh slot, rescheduled from now when a frame ran late, so one
// slow frame never triggers a burst of unpaced ones.
#include "platform/sdl/sdl_pacer.h"

#include <thread>

namespace zentrip {

void PresentPacer::set_refresh_hz(int hz) {
  interval_ = hz > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / hz
                     : std::chrono::steady_clock::duration{};
  next_ = {};
}

void PresentPacer::wait() {
  if (interval_.count() == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) {
    std::this_thread::sleep_until(next_);
    next_ += interval_;
  } else {
    next_ = now + interval_;
  }
}

}  // namespace zentrip
