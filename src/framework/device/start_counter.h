// The start counter behind the rating prompt (`TryRateStars`): a start with a network connection is
// counted two seconds in, in "APPSTART_TIMES" of the preferences store; the 6th and 7th ask for the prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/engine.h"
#include "framework/device/lumakit_app_rate.h"
#include "framework/prefs/xplayer_store.h"

namespace zentrip {

inline constexpr std::string_view kAppStartTimesKey = "APPSTART_TIMES";
inline constexpr int32_t kMaxAppStartTimes = 100;

class StartCounter {
 public:
  using NetworkCheck = std::function<bool()>;
  // The delayed call's owner and operation, as the trace shows them.
  static constexpr const char* kOwner = "TryRateStars";
  static constexpr const char* kCountOp = "CountStart";
  static constexpr float kWaitSeconds = 2.0f;

  // `has_network` answers whether the device has any connection at all.
  StartCounter(Engine& engine, XPlayerStore& prefs, LumakitAppRate& rate, NetworkCheck has_network, const Log& log);
  ~StartCounter();
  StartCounter(const StartCounter&) = delete;
  StartCounter& operator=(const StartCounter&) = delete;

  // Starts the sequence; a start already waiting to be counted is not counted twice.
  void TryRateStars();
  // The count of the last counted start (the root object's `app_start_times`).
  int32_t app_start_times() const { return app_start_times_; }

 private:
  void count_start();

  Engine& engine_;
  XPlayerStore& prefs_;
  LumakitAppRate& rate_;
  NetworkCheck has_network_;
  const Log& log_;
  int32_t app_start_times_ = 0;
};

}  // namespace zentrip
