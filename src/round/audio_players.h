// The sound and music players: serve and clear the request arrays once per frame.
// Same-frame cues all play, a repeated cue once; of several tracks the highest wins.
#pragma once

#include "engine/behaviour.h"
#include "engine/trace.h"
#include "platform/audio.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::round {

class SoundPlayer : public Behaviour {
 public:
  SoundPlayer(state::SoundRequests& se, Audio& audio, state::PlayerRecord& record, Trace& trace)
      : se_(se), audio_(audio), record_(record), trace_(trace) {}
  void update(float dt, float unscaled_dt) override;

 private:
  state::SoundRequests& se_;
  Audio& audio_;
  state::PlayerRecord& record_;
  Trace& trace_;
};

class MusicPlayer : public Behaviour {
 public:
  MusicPlayer(state::MusicRequests& bgm, Audio& audio, state::PlayerRecord& record, Trace& trace)
      : bgm_(bgm), audio_(audio), record_(record), trace_(trace) {}
  void update(float dt, float unscaled_dt) override;
  int playing() const { return playing_; }

 private:
  state::MusicRequests& bgm_;
  Audio& audio_;
  state::PlayerRecord& record_;
  Trace& trace_;
  int playing_ = 0;  // 0: silence
};

}  // namespace zentrip::round
