// Silences sound while the game is paused: PAUSE_GAME pauses every playing channel and the music,
// LIVE_GAME resumes them. Cues and tracks started during the pause start paused (the Audio back end).
#pragma once

#include <cstdint>

#include "engine/log.h"
#include "framework/core/game_event_mgr.h"
#include "platform/audio.h"

namespace zentrip {

class SoundPauseComponents {
 public:
  // Subscribes both listeners on AUDIO_EVT; the destructor unsubscribes them.
  SoundPauseComponents(GameEventMgr& events, Audio& audio, const Log& log);
  ~SoundPauseComponents();
  SoundPauseComponents(const SoundPauseComponents&) = delete;
  SoundPauseComponents& operator=(const SoundPauseComponents&) = delete;

  void PauseSound() { audio_.set_paused(true); }
  void RevertSound() { audio_.set_paused(false); }

  void SEND_GAME_PAUSE(int32_t key, const EventParams& paramList);
  void SEND_GAME_LIVE(int32_t key, const EventParams& paramList);

 private:
  GameEventMgr& events_;
  Audio& audio_;
  const Log& log_;
};

}  // namespace zentrip
