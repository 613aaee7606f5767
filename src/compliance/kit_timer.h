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

  // Also done once its owner is gone from the scene: a timer never outlives what it was for.
  bool isDone() const { return isCompleted || isCancelled() || ownerDestroyed(); }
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
  bool hasAutoDestroyOwner() const { return !owner_.is_null(); }

 private:
  friend class TimerManager;
  void update(float dt);
  bool ownerDestroyed() const { return !owner_.is_null() && !(*alive_)(owner_); }

  std::function<void()> onComplete_;
  std::function<void(float)> onUpdate_;
  const float* now_ = nullptr;  // the manager's real time since start
  float startTime_ = 0.0f;
  float lastUpdateTime_ = 0.0f;
  float curInterval_ = 0.0f;
  std::optional<float> timeElapsedBeforeCancel_;
  std::optional<float> timeElapsedBeforePause_;
  Handle bound_;
  Handle owner_;
  const std::function<bool(Handle)>* alive_ = nullptr;  // the manager's, set with the owner
};

class TimerManager {
 public:
  // `alive` tells whether a scene object still exists: the owners' test. Without it no timer can
  // have an owner.
  explicit TimerManager(const Log& log, std::function<bool(Handle)> alive = {}) : log_(log), alive_(std::move(alive)) {}
  // Its timers point at its clock and its owners' test.
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // A running timer, first updated one interval after this frame. With an owner it is done, and
  // dropped at the next update, once that object has been destroyed.
  std::shared_ptr<Timer> Register(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate,
                                  float interval, bool isLooped, Handle autoDestroyOwner = {});
  // Frame step 6: `dt` is the frame's unscaled duration.
  void update(float dt);
  std::size_t running() const { return timers_.size() + toAdd_.size(); }
  // After a scene load: cancels the timers bound to an object `alive` no longer finds, and keeps only
  // the timers neither done nor cancelled (those registered this frame too).
  void OnSceneLoaded(const std::function<bool(Handle)>& alive);

 private:
  const Log& log_;
  std::function<bool(Handle)> alive_;
  float now_ = 0.0f;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<Timer>> toAdd_;
};

}  // namespace zentrip::aak
