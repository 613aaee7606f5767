// Sound and music output: cues are one-shot chunks, tracks are looping music.
// The game's request-array players call this once per frame; nothing else plays sound.
#pragma once

namespace zentrip {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play_cue(int cue) = 0;
  // Starts `track` from its beginning, replacing whatever plays.
  virtual void play_track(int track) = 0;
  virtual void stop_tracks() = 0;
  // The framework's PAUSE_GAME / LIVE_GAME.
  virtual void set_paused(bool paused) = 0;
  // The short system cue that stands in for a vibration where nothing can vibrate.
  virtual void play_system_sound() = 0;
  // Opens the output device where that waits for the window's first frame (probing it takes a while);
  // what was asked for until then plays now. Once; a no-op where there is no device to open.
  virtual void open_device() = 0;
};

}  // namespace zentrip
