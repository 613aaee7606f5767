// The play-time counter of a limited minor: what is left of the 20:00-21:00 window, warnings at ten
// minutes and one minute, the count-down label, and the deny dialog when the window is over.
// The window is on China Standard Time (UTC+8, no daylight saving), whatever the device's zone, and
// play time is counted on a clock that keeps running through suspend and ignores clock changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "compliance/kit_timer.h"
#include "compliance/play_counter.h"
#include "engine/log.h"

namespace zentrip::aak {

class AntiAddictionCore;
class CommonConfig;
class KitView;

inline constexpr int64_t kKitZoneOffsetSeconds = 8 * 3600;

// The window of the kit-zone day that holds `srvTime` (Unix seconds), as Unix milliseconds [start, end].
struct PlayWindow {
  int64_t start_ms = 0;
  int64_t end_ms = 0;
};
PlayWindow play_window(int64_t srvTime, int32_t startHour, int32_t hours);
// 0 outside the window, else end − server time + 1.
int64_t window_left_ms(int64_t srvTime, int32_t startHour, int32_t hours);

enum class e_TimerStatus : uint8_t { Stop = 0, Start = 1, Paused = 2 };

class CountTimeService final : public PlayCounter {
 public:
  int32_t childStartHour = 20;
  int32_t childPlayHours = 1;

  // `monotonic_ms`: milliseconds on a clock that includes suspend (CLOCK_BOOTTIME).
  CountTimeService(TimerManager& timers, KitView& view, CommonConfig& config, const Log& log,
                   std::function<int64_t()> monotonic_ms);
  // The flow is built after the counter; the counter asks it for the current user and the exit.
  void bind(AntiAddictionCore& core) { core_ = &core; }

  void start(int64_t srvTime) override;
  void stop() override;
  void onPause() override;
  void onResume() override;
  void dismissCountTimePop() override;

  e_TimerStatus status() const { return timerStatus_; }
  // Whole seconds left, halves to even.
  int remaining_seconds() const;

  // AntiAddictionPlatform
  void showCountTimePop(int seconds);
  void updateCountDownTips(int seconds);
  void showDenyPopup();

 private:
  void initTimer();
  void endTimer();
  void tick();
  void account();

  TimerManager& timers_;
  KitView& view_;
  CommonConfig& config_;
  const Log& log_;
  std::function<int64_t()> monotonic_ms_;
  AntiAddictionCore* core_ = nullptr;
  std::shared_ptr<Timer> timer_;
  e_TimerStatus timerStatus_ = e_TimerStatus::Stop;
  int64_t timeTicks_ = 0;
  int64_t lastTicks_ = 0;
  int64_t timeLeftMilliseconds_ = 0;
  bool countPop10m_ = false;
  bool countPop1m_ = false;
};

}  // namespace zentrip::aak
