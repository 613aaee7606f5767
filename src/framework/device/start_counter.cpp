// The start counter as a named delayed call on game time, so it pauses with the game like the rest.
#include "framework/device/start_counter.h"

#include <algorithm>
#include <string>

namespace zentrip {

StartCounter::StartCounter(Engine& engine, XPlayerStore& prefs, LumakitAppRate& rate, NetworkCheck has_network,
                           const Log& log)
    : engine_(engine), prefs_(prefs), rate_(rate), has_network_(std::move(has_network)), log_(log) {
  engine_.ops().add(kOwner, kCountOp, [this] { count_start(); });
}

StartCounter::~StartCounter() {
  engine_.delayed().cancel_all(kOwner);
  engine_.ops().remove_target(kOwner);
}

void StartCounter::TryRateStars() {
  if (!has_network_ || !has_network_()) return;  // offline starts are not counted
  if (engine_.delayed().pending(kOwner, kCountOp)) return;
  engine_.delayed().invoke(kOwner, kCountOp, kWaitSeconds);
}

void StartCounter::count_start() {
  // A damaged counter (negative, or past the cap) is read as the nearest value the counter can hold.
  const int32_t stored = std::clamp(prefs_.get_int(kAppStartTimesKey, 0), int32_t{0}, kMaxAppStartTimes);
  const int32_t n = stored + 1;
  if (n == 6 || n == 7) rate_.ShowRateApp();
  app_start_times_ = std::min(n, kMaxAppStartTimes);
  prefs_.set_int(kAppStartTimesKey, app_start_times_);
  prefs_.save_later();
  log_.info("app start times" + std::to_string(app_start_times_));
}

}  // namespace zentrip
