// The kit's interval timers on real (unscaled) time, advanced once per frame by the timer manager in
// frame step 6; they run on while the game's time scale is 0.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/handle.h"
#include "engine/log.h"

namespace zentrip::aak {

class Timer {
 public:
  float interval = 1.0f;
  float duration = 0.0f;
  bool isLooped = false;
  bool isCompleted = false;

  bool isDone() const { return isCompleted || isCancelled(); }
  bool isPaused() const { return timeElapsedBeforePause_.has_value(); }
  bool isCancelled() const { return timeElapsedBeforeCancel_.has_value(); }
  void Cancel();
  void Pause();
  void Resume();
  float GetTimeElapsed() const;
  float GetTimeRemaining() const { return duration - GetTimeElapsed(); }
  float GetRatioComplete() const { return duration > 0.0f ? GetTimeElapsed() / duration : 1.0f; }
  float GetRatioRemaining() const { return duration > 0.0f ? GetTimeRemaining() / duration : 0.0f; }
  // Ties the timer to a scene object: a scene load that takes the object cancels the timer.
  void Bind(Handle object) { bound_ = object; }
  bool IsBinded() const { return !bound_.is_null(); }

 private:
  friend class TimerManager;
  void update(float dt);

  std::function<void()> onComplete_;
  std::function<void(float)> onUpdate_;
  const float* now_ = nullptr;  // the manager's real time since start
  float startTime_ = 0.0f;
  float lastUpdateTime_ = 0.0f;
  float curInterval_ = 0.0f;
  std::optional<float> timeElapsedBeforeCancel_;
  std::optional<float> timeElapsedBeforePause_;
  Handle bound_;
};

class TimerManager {
 public:
  explicit TimerManager(const Log& log) : log_(log) {}

  // A running timer, first updated one interval after this frame.
  std::shared_ptr<Timer> Register(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate,
                                  float interval, bool isLooped);
  // Frame step 6: `dt` is the frame's unscaled duration.
  void update(float dt);
  std::size_t running() const { return timers_.size() + toAdd_.size(); }
  // After a scene load: cancels the timers bound to an object `alive` no longer finds, and keeps only
  // the timers neither done nor cancelled (those registered this frame too).
  void OnSceneLoaded(const std::function<bool(Handle)>& alive);

 private:
  const Log& log_;
  float now_ = 0.0f;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<Timer>> toAdd_;
};

}  // namespace zentrip::aak
