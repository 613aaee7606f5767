// Quiet implementations of the output kinds: no window, silent audio, no vibration.
// The recording variants keep what was asked of them so tests and the trace can read it.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/video_input.h"

namespace zentrip {

class NullAudio : public Audio {
 public:
  void play_cue(int cue) override { cues.push_back(cue); }
  void play_track(int track) override { playing = track; }
  void stop_tracks() override { playing = 0; }
  void set_paused(bool p) override { paused = p; }
  void play_system_sound() override { system_sounds += 1; }

  std::vector<int> cues;
  int playing = 0;
  bool paused = false;
  int system_sounds = 0;
};

// Passes vibration on to a device that may arrive after the game was built (the window's controllers).
class RoutedHaptics : public Haptics {
 public:
  void route_to(Haptics* target) { target_ = target; }
  void vibrate(int milliseconds) override {
    if (target_) target_->vibrate(milliseconds);
  }
  void system_sound(int id) override {
    if (target_) target_->system_sound(id);
  }

 private:
  Haptics* target_ = nullptr;
};

class NullHaptics : public Haptics {
 public:
  void vibrate(int ms) override { vibrations.push_back(ms); }
  void system_sound(int id) override { sounds.push_back(id); }

  std::vector<int> vibrations;
  std::vector<int> sounds;
};

// A window that never opens: input comes from elsewhere, frames are kept, not shown.
class RecordingVideo : public VideoInput {
 public:
  explicit RecordingVideo(SizeI size) : size_(size) {}
  bool open(const VideoConfig&, ResourceSource&) override { return true; }
  void poll(InputSnapshot&) override {}
  SizeI output_size() const override { return size_; }
  void present(const DrawList& frame) override {
    last_ = frame;
    ++presented_;
  }
  void toggle_fullscreen() override {}
  bool save_png(const DrawList&, const std::string&) override { return false; }
  std::string renderer_name() const override { return "recording"; }

  const DrawList& last_frame() const { return last_; }
  uint64_t presented() const { return presented_; }

 private:
  SizeI size_;
  DrawList last_;
  uint64_t presented_ = 0;
};

}  // namespace zentrip
