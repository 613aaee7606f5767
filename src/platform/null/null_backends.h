// Quiet implementations of the output kinds: no window, silent audio, no vibration.
// The recording variants keep what was asked of them so tests and the trace can read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/video_input.h"

namespace zentrip {

// Keeps the count of cues and only the latest few: a headless soak run plays cues for hours.
class NullAudio : public Audio {
 public:
  static constexpr size_t kRecentCues = 32;

  void play_cue(int cue) override { recent_[cues_played_++ % kRecentCues] = cue; }
  void play_track(int track) override { playing = track; }
  void stop_tracks() override { playing = 0; }
  void set_paused(bool p) override { paused = p; }
  void play_system_sound() override { system_sounds += 1; }
  void open_device() override {}

  uint64_t cues_played() const { return cues_played_; }
  // The last min(cues_played(), kRecentCues) cues, oldest first.
  std::vector<int> recent_cues() const {
    std::vector<int> out;
    const uint64_t n = cues_played_ < kRecentCues ? cues_played_ : kRecentCues;
    for (uint64_t i = cues_played_ - n; i < cues_played_; ++i) out.push_back(recent_[i % kRecentCues]);
    return out;
  }

  int playing = 0;
  bool paused = false;
  int system_sounds = 0;

 private:
  std::array<int, kRecentCues> recent_{};
  uint64_t cues_played_ = 0;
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
