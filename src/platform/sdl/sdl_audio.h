// Sound output through SDL2_mixer: cues as chunks on a pool of channels, tracks as looping music.
// Without an audio device every call is a no-op, so the game runs the same, only silent.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/audio.h"

namespace zentrip {

class SdlAudio : public Audio {
 public:
  static constexpr int kFrequency = 48000;
  // 512 frames = 10.7 ms: well under a 120 Hz frame pair, and large enough not to underrun on ALSA/Pulse.
  static constexpr int kBufferFrames = 512;
  static constexpr int kChannels = 16;
  // The system cue shares the cue channels under an id no game cue has.
  static constexpr int kSystemCue = -1;

  // `open_now` false: the device is probed only at open_device(), so a window's first frame does not
  // wait for it; cues and the track asked for until then are played once it is open.
  SdlAudio(ResourceSource& resources, const Log& log, bool open_now = true);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play_cue(int cue) override;
  void play_track(int track) override;
  void stop_tracks() override;
  void set_paused(bool paused) override;
  void play_system_sound() override;

  void open_device() override;
  // False when no device could be opened (then everything is silent).
  bool active() const { return open_; }
  // The mixer channel the latest cue went to, or -1 if it did not play.
  int last_cue_channel() const { return last_channel_; }

  // From play_cue() to the mixer first mixing that chunk, over the cues whose start has been seen.
  struct Latency {
    int samples = 0;
    double mean_ms = 0.0;
    double max_ms = 0.0;
  };
  Latency cue_latency();

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
  };
  struct Track {
    std::vector<std::byte> bytes;  // Mix_Music decodes lazily from these; they must outlive it
    std::unique_ptr<Mix_Music, MusicDeleter> music;
  };
  // Written on the mixer thread when a channel's chunk is first mixed, read on the game thread.
  struct ChannelClock {
    std::atomic<uint64_t> requested{0};
    std::atomic<uint64_t> started{0};
  };

  Mix_Chunk* chunk(int cue);
  Track* track(int number);
  void collect_latency();
  static void on_mix(int channel, void* stream, int len, void* self);

  ResourceSource& resources_;
  const Log& log_;
  bool sdl_ready_ = false;
  bool device_tried_ = false;
  std::vector<int> waiting_cues_;  // asked for before the device was opened
  int waiting_track_ = 0;          // 0: none; -1: stopped
  bool open_ = false;
  bool paused_ = false;
  int last_channel_ = -1;
  std::map<int, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::map<int, Track> tracks_;
  std::set<int> failed_cues_;  // logged once, then silent
  std::set<int> failed_tracks_;
  std::array<ChannelClock, kChannels> clocks_{};
  Latency latency_;
  double latency_sum_ms_ = 0.0;
};

}  // namespace zentrip
