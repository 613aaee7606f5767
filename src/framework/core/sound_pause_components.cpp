// Sound pause: the two bus listeners.
#include "framework/core/sound_pause_components.h"

namespace zentrip {

// Ties the game-wide pause to the audio back end: construction puts two member functions of this
// object on the bus, and each logs a line and passes one flag to Audio::set_paused. Bus, audio and
// log are held by reference, so they must outlive this object.
SoundPauseComponents::SoundPauseComponents(GameEventMgr& events, Audio& audio, const Log& log)
    : events_(events), audio_(audio), log_(log) {
  events_.Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent::of<&SoundPauseComponents::SEND_GAME_PAUSE>(*this),
                    TEventLayer::AUDIO_EVT);
  events_.Subscribe(TGlobalEvents::LIVE_GAME, OnEvent::of<&SoundPauseComponents::SEND_GAME_LIVE>(*this),
                    TEventLayer::AUDIO_EVT);
}

// An OnEvent built afresh matches the subscribed one, since identity is owner address plus
// handler. Left subscribed, its captured reference would dangle.
SoundPauseComponents::~SoundPauseComponents() {
  events_.Unsubscribe(TGlobalEvents::PAUSE_GAME, OnEvent::of<&SoundPauseComponents::SEND_GAME_PAUSE>(*this),
                      TEventLayer::AUDIO_EVT);
  events_.Unsubscribe(TGlobalEvents::LIVE_GAME, OnEvent::of<&SoundPauseComponents::SEND_GAME_LIVE>(*this),
                      TEventLayer::AUDIO_EVT);
}

void SoundPauseComponents::SEND_GAME_PAUSE(int32_t, const EventParams&) {
  log_.warning("SoundPauseEvents::SEND_GAME_PAUSE");
  PauseSound();
}

void SoundPauseComponents::SEND_GAME_LIVE(int32_t, const EventParams&) {
  log_.warning("SoundPauseEvents::SEND_GAME_LIVE");
  RevertSound();
}

}  // namespace zentrip
