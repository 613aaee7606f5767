// The counter's accounting and its presenter (pop tip, label, deny dialog).
#include "compliance/count_time_service.h"

#include <cmath>
#include <string>

#include "compliance/anti_addiction_core.h"
#include "compliance/common_config.h"
#include "compliance/kit_view.h"

namespace zentrip::aak {
namespace {

// Turns a server time into the milliseconds left of the day's play window, then spends them with a
// repeating timer on the monotonic clock. start() fixes the budget, each tick compares it with the
// time used so far, and account() adds what has passed since the last mark. When the budget is
// spent, the deny dialog takes the place of the count-down and the counter stops. Pops and the
// deny dialog need a bound core with a current user; without them those methods return early.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

PlayWindow play_window(int64_t srvTime, int32_t startHour, int32_t hours) {
  // Days are cut at kit-zone midnight: srvTime 57600 is 16:00 UTC but 00:00 at UTC+8, so it is day
  // 1 and a 20:00 start falls at 86400 + 72000 - 28800 = 129600 s.
  const int64_t day = floor_div(srvTime + kKitZoneOffsetSeconds, 86400);
  PlayWindow w;
  w.start_ms = (day * 86400 + int64_t{startHour} * 3600 - kKitZoneOffsetSeconds) * 1000;
  w.end_ms = w.start_ms + int64_t{hours} * 3600 * 1000;
  return w;
}

int64_t window_left_ms(int64_t srvTime, int32_t startHour, int32_t hours) {
  const PlayWindow w = play_window(srvTime, startHour, hours);
  const int64_t at = srvTime * 1000;
  // Both ends belong to the window. The added 1 makes the exact end return 1 instead of 0, so
  // start() does not take it for a closed window; at the exact start of a one-hour window the
  // result is 3600001.
  return at < w.start_ms || at > w.end_ms ? 0 : w.end_ms - at + 1;
}

CountTimeService::CountTimeService(TimerManager& timers, KitView& view, CommonConfig& config, const Log& log,
                                   std::function<int64_t()> monotonic_ms)
    : timers_(timers), view_(view), config_(config), log_(log), monotonic_ms_(std::move(monotonic_ms)) {}

int CountTimeService::remaining_seconds() const {
  return static_cast<int>(std::nearbyint(static_cast<double>(timeLeftMilliseconds_ - timeTicks_) / 1000.0));
}

void CountTimeService::start(int64_t srvTime) {
  timeLeftMilliseconds_ = window_left_ms(srvTime, childStartHour, childPlayHours);
  if (timeLeftMilliseconds_ < 1) {
    dismissCountTimePop();
    showDenyPopup();
    stop();
    return;
  }
  // Both marks must be reset before initTimer(), which reads the remaining time for the first pop
  // and then calls account().
  timeTicks_ = 0;
  lastTicks_ = monotonic_ms_();
  initTimer();
}

void CountTimeService::account() {
  const int64_t now = monotonic_ms_();
  timeTicks_ += now - lastTicks_;
  lastTicks_ = now;
}

void CountTimeService::initTimer() {
  // Also reached from onResume(), so a warning given before a pause can show again after it.
  countPop10m_ = countPop1m_ = false;
  if (!timer_)
    timer_ = timers_.Register(
        7200.0f, nullptr, [this](float) { tick(); }, 1.0f, true);
  timerStatus_ = e_TimerStatus::Start;
  showCountTimePop(remaining_seconds());
  account();
}

void CountTimeService::tick() {
  const int seconds = remaining_seconds();
  const int64_t left = timeLeftMilliseconds_ - timeTicks_;
  if (timeTicks_ >= timeLeftMilliseconds_) {
    countPop10m_ = countPop1m_ = false;
    updateCountDownTips(0);
    dismissCountTimePop();
    showDenyPopup();
    stop();
    return;
  }
  // Up to 60000 ms the one-minute flag applies, above that the ten-minute one, so each warning
  // shows once per timer run. A count that begins inside the last minute never gives the
  // ten-minute one.
  bool& given = left < 60001 ? countPop1m_ : countPop10m_;
  if (left <= 600000) {
    if (!given) {
      log_.info("CountTimeService : 还剩 " + std::to_string(seconds) + "秒");
      showCountTimePop(seconds);
      given = true;
    }
    updateCountDownTips(seconds);
  }
  account();
}

void CountTimeService::endTimer() {
  if (timer_) timer_->Cancel();
  timer_.reset();
}

void CountTimeService::stop() {
  endTimer();
  timerStatus_ = e_TimerStatus::Stop;
  timeTicks_ = 0;
  countPop10m_ = countPop1m_ = false;
}

void CountTimeService::onPause() {
  if (timerStatus_ != e_TimerStatus::Start) return;
  // onResume() measures the pause from this mark.
  lastTicks_ = monotonic_ms_();
  timerStatus_ = e_TimerStatus::Paused;
  endTimer();
}

void CountTimeService::onResume() {
  if (timerStatus_ != e_TimerStatus::Paused) return;
  account();  // the paused time counts as used
  timerStatus_ = e_TimerStatus::Start;
  // If the pause outlasted the time left, the seconds are below 1 here, so the pop is dismissed
  // and the next tick shows the deny dialog.
  initTimer();
}

void CountTimeService::dismissCountTimePop() { view_.dismissCountTimePop(); }

void CountTimeService::showCountTimePop(int seconds) {
  log_.warning("[AntiAddictionKit]showCountTimePop seconds = " + std::to_string(seconds));
  if (!core_ || !core_->getCurrentUser()) return;
  if (seconds < 1) {
    dismissCountTimePop();
    return;
  }
  std::string text;
  if (core_->getCurrentUser()->accountType < 1) {
    text = "您尚未登记实名认证信息，需要登记实名信息后才可进行游戏。";
  } else if (seconds > 60) {
    text = config_.getStrictRemainMessage();
    const std::string marker = "#分钟#";
    if (const auto at = text.find(marker); at != std::string::npos) {
      // Minutes round up: 61 seconds give 2, 120 still give 2, and 600 give 10. A server text
      // without the marker is shown unchanged.
      text.replace(at, marker.size(), std::to_string((seconds - 1) / 60 + 1) + "分钟");
    }
  } else {
    text = config_.getStrictLimitMessage();
  }
  view_.updatePopupTip("温馨提醒", text);
  if (config_.enablePopupTips) view_.popupTipAnimate();
}

void CountTimeService::updateCountDownTips(int seconds) { view_.updateCountDownTips(inGameplay ? seconds : 0); }

void CountTimeService::showDenyPopup() {
  if (!core_) return;
  core_->dialogs().forceClose();
  dismissCountTimePop();
  if (!core_->getCurrentUser()) return;
  AntiAddictionCore& core = *core_;
  // The lambdas refer to the core itself, not to this service or a local, so they stay valid after
  // the return for as long as the core lives.
  OnLimitDialogListener quit{[&core] { core.handleExit(); }, [&core] { core.handleExit(); }};
  const CommonConfig& c = config_;
  if (core_->getCurrentUser()->accountType > 0) {
    core_->dialogs().showLimitTipDialog(e_DialogType::TIME_LIMIT, 1, c.getMentionTitle(),
                                        c.getMentionMessage() + c.getStrictLimitMessage(), quit);
  } else {
    core_->dialogs().showLimitTipDialog(e_DialogType::REAL_NAME_REGISTER, 1, c.getMentionTitle(),
                                        c.getUnidentifyMessage(), quit);
  }
}

}  // namespace zentrip::aak
