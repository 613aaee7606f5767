// Request-array players.
#include "round/audio_players.h"

namespace zentrip::round {

void SoundPlayer::update(float, float) {
  for (std::size_t i = 0; i < se_.toto.size(); ++i) {
    if (se_.toto[i] != 1) continue;
    // A request made while sound is off is dropped, not delayed.
    const bool on = record_.get_int("seon") == 0;
    if (on) audio_.play_cue(static_cast<int>(i));
    trace_.emit(TraceEvent("cue").add("n", static_cast<int>(i)).add("played", on));
    se_.toto[i] = 0;
  }
}

void MusicPlayer::update(float, float) {
  if (bgm_.Bgm[0] == 1) {
    audio_.stop_tracks();
    playing_ = 0;
    bgm_.Bgm[0] = 0;
    trace_.emit(TraceEvent("track").add("n", 0).add("played", false));
  }
  for (std::size_t i = 1; i < bgm_.Bgm.size(); ++i) {
    if (bgm_.Bgm[i] != 1) continue;
    // With music off a track request only silences.
    const bool on = record_.get_int("bgmon") == 0;
    audio_.stop_tracks();
    playing_ = 0;
    if (on) {
      audio_.play_track(static_cast<int>(i));
      playing_ = static_cast<int>(i);
    }
    bgm_.Bgm[i] = 0;
    trace_.emit(TraceEvent("track").add("n", static_cast<int>(i)).add("played", on));
  }
}

}  // namespace zentrip::round
