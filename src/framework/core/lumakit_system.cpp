// Framework system: tracker start-up and the game-wide pause.
#include "framework/core/lumakit_system.h"

#include "engine/engine.h"

namespace zentrip {

LumakitSystem::LumakitSystem(Engine& engine, GameEventMgr& events, const Log& log)
    : engine_(engine), events_(events), log_(log) {}

StepOutcome LumakitSystem::InitAllSystem() {
  const StepOutcome outcome = run_boot_hook(trackerInit_, log_, "[LumakitSystem] tracker manager Init");
  if (outcome == StepOutcome::Absent) log_.info("[LumakitSystem] no tracker manager present yet");
  return outcome;
}

void LumakitSystem::SetGamePauseActive(bool pause) {
  if (pause) {
    const bool was_paused = isGamePause_;
    isGamePause_ = true;
    events_.Send(TGlobalEvents::PAUSE_GAME, TEventLayer::AUDIO_EVT);
    // A repeated pause keeps the scale from before the first one, or a resume would restore 0.
    if (!was_paused) timeScale_ = engine_.time_scale();
    engine_.set_time_scale(0.0f);
  } else {
    isGamePause_ = false;
    engine_.set_time_scale(timeScale_);
    events_.Send(TGlobalEvents::LIVE_GAME, TEventLayer::AUDIO_EVT);
  }
}

}  // namespace zentrip
