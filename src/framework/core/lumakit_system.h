// The framework system: initialises the trackers and pauses or resumes the whole game (time scale and
// the PAUSE_GAME / LIVE_GAME events). One per app context.
#pragma once

#include <utility>

#include "engine/log.h"
#include "framework/core/boot_step.h"
#include "framework/core/game_event_mgr.h"

namespace zentrip {

class Engine;

class LumakitSystem {
 public:
  LumakitSystem(Engine& engine, GameEventMgr& events, const Log& log);

  // The tracker manager's Init, bound by the composition root (the trackers live in the ads library).
  void set_tracker_init(BootHook init) { trackerInit_ = std::move(init); }
  StepOutcome InitAllSystem();

  // Pause: PAUSE_GAME goes out before time stops. Resume: time runs again before LIVE_GAME goes out.
  void SetGamePauseActive(bool pause);
  bool IsGamePause() const { return isGamePause_; }
  // The scale that a resume restores.
  float saved_time_scale() const { return timeScale_; }

 private:
  Engine& engine_;
  GameEventMgr& events_;
  const Log& log_;
  BootHook trackerInit_;
  bool isGamePause_ = false;
  float timeScale_ = 1.0f;
};

}  // namespace zentrip
