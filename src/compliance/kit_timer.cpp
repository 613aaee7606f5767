// Interval timers: an update call every `interval` seconds, a completion after `duration`.
#include "compliance/kit_timer.h"

#include <algorithm>

namespace zentrip::aak {

// The result stays at `duration` once the end is reached, even if a long frame overshoots it.
// Before that, a stored cancel or pause time freezes the value; otherwise it is the clock minus
// the start.
float Timer::GetTimeElapsed() const {
  const float now = now_ ? *now_ : 0.0f;
  if (isCompleted || now >= startTime_ + duration) return duration;
  if (timeElapsedBeforeCancel_) return *timeElapsedBeforeCancel_;
  if (timeElapsedBeforePause_) return *timeElapsedBeforePause_;
  return now - startTime_;
}

// Storing the elapsed time is itself the cancelled mark. The manager drops the timer at its next
// update or scene load, and a second call changes nothing.
void Timer::Cancel() {
  if (!isDone()) timeElapsedBeforeCancel_ = GetTimeElapsed();
}

void Timer::Pause() {
  if (!isPaused() && !isDone()) timeElapsedBeforePause_ = GetTimeElapsed();
}

// Clearing the mark is enough, since `update` has moved the start along during the pause: paused
// at 4 s for 10 s, the timer goes on from 4 s.
void Timer::Resume() {
  if (isPaused() && !isDone()) timeElapsedBeforePause_.reset();
}

void Timer::update(float dt) {
  if (isDone()) return;
  const float now = *now_;
  if (isPaused()) {
    startTime_ += now - lastUpdateTime_;
    lastUpdateTime_ = now;
    return;
  }
  lastUpdateTime_ = now;
  // The countdown is tested before this frame's `dt` comes off at the end. With an interval of 1
  // and frames of 0.5 it reads 1, 0.5, 0, so the call falls on the third frame. It restarts from
  // the whole interval, without carrying an overshoot.
  if (onUpdate_ && curInterval_ <= 0.0f) {
    curInterval_ = interval;
    onUpdate_(GetTimeElapsed());
  }
  // On the last frame the update call above comes first and receives the full `duration`.
  if (now >= startTime_ + duration) {
    if (onComplete_) onComplete_();
    if (isLooped) {
      // A loop restarts from the current time and never sets `isCompleted`, so it ends only by
      // cancellation or the loss of its owner.
      startTime_ = now;
    } else {
      isCompleted = true;
    }
  }
  curInterval_ -= dt;
}

std::shared_ptr<Timer> TimerManager::Register(float duration, std::function<void()> onComplete,
                                              std::function<void(float)> onUpdate, float interval, bool isLooped,
                                              Handle autoDestroyOwner) {
  log_.info("Timer: Register timer");
  auto t = std::make_shared<Timer>();
  t->duration = duration;
  t->interval = interval;
  t->isLooped = isLooped;
  t->onComplete_ = std::move(onComplete);
  t->onUpdate_ = std::move(onUpdate);
  t->now_ = &now_;
  t->startTime_ = t->lastUpdateTime_ = now_;
  t->curInterval_ = interval;
  // `isDone` calls through `alive_` whenever an owner is set, so the two are set together or not
  // at all.
  if (!autoDestroyOwner.is_null() && !alive_) {
    log_.error("Timer: no scene to watch an owner in; the timer runs without one");
  } else if (!autoDestroyOwner.is_null()) {
    t->owner_ = autoDestroyOwner;
    t->alive_ = &alive_;
  }
  toAdd_.push_back(t);
  return t;
}

void TimerManager::OnSceneLoaded(const std::function<bool(Handle)>& alive) {
  for (auto* list : {&timers_, &toAdd_}) {
    for (const auto& t : *list) {
      // Cancelling first lets the erase below remove these along with the timers already done;
      // unbound timers are not tested against the scene.
      if (t->IsBinded() && !alive(t->bound_)) t->Cancel();
    }
    std::erase_if(*list, [](const std::shared_ptr<Timer>& t) { return t->isDone(); });
  }
}

void TimerManager::update(float dt) {
  // The clock moves first, because the timers read it through their pointer during this same pass.
  now_ += dt;
  timers_.insert(timers_.end(), toAdd_.begin(), toAdd_.end());
  toAdd_.clear();
  // An update may register or cancel timers: new ones wait for the next frame.
  const std::vector<std::shared_ptr<Timer>> now = timers_;
  // The copied pointers also keep each timer alive if a callback leads to its removal from
  // `timers_`.
  for (const auto& t : now) t->update(dt);
  std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return t->isDone(); });
}

}  // namespace zentrip::aak
