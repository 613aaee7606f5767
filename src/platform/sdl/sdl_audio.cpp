// SDL2_mixer back end of the Audio interface. Entries are loaded on first use and cached; a missing or
// damaged one logs once and stays silent. A channel effect timestamps when each cue is first mixed.
#include "platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

namespace zentrip {

namespace {
// SDL_mixer stores the pause time as the channel's paused flag, so a pause within SDL's first
// millisecond would not take; that only happens at start-up (and in tests), so waiting it out is free.
void pause_channel(int channel) {
  if (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(channel);
}
}  // namespace

SdlAudio::SdlAudio(ResourceSource& resources, const Log& log, bool open_now) : resources_(resources), log_(log) {
  if (open_now) open_device();
}

void SdlAudio::open_device() {
  if (device_tried_) return;
  device_tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.warning(std::string("audio: no audio device, playing silently (") + SDL_GetError() + ")");
    return;
  }
  sdl_ready_ = true;
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    log_.warning(std::string("audio: no audio device, playing silently (") + Mix_GetError() + ")");
    return;
  }
  open_ = true;
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  const bool paused = paused_;
  paused_ = false;
  if (waiting_track_ > 0) play_track(waiting_track_);
  for (const int cue : waiting_cues_) play_cue(cue);
  waiting_cues_.clear();
  waiting_track_ = 0;
  set_paused(paused);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    tracks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (sdl_ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(int cue) {
  if (const auto it = chunks_.find(cue); it != chunks_.end()) return it->second.get();
  if (failed_cues_.count(cue) != 0) return nullptr;
  const std::string path = cue == kSystemCue ? std::string("Sound/system") : "Sound/cue" + std::to_string(cue);
  const std::optional<std::vector<std::byte>> bytes = resources_.read(path);
  Mix_Chunk* loaded = nullptr;
  if (bytes && !bytes->empty()) {
    // Mix_LoadWAV_RW decodes everything now, so the bytes may go once it returns.
    loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  }
  if (loaded == nullptr) {
    log_.warning("audio: cue " + std::to_string(cue) + " is silent: " +
                 (bytes ? std::string("cannot decode ") + path + " (" + Mix_GetError() + ")" : path + " is missing"));
    failed_cues_.insert(cue);
    return nullptr;
  }
  return chunks_.emplace(cue, loaded).first->second.get();
}

SdlAudio::Track* SdlAudio::track(int number) {
  if (const auto it = tracks_.find(number); it != tracks_.end()) return &it->second;
  if (failed_tracks_.count(number) != 0) return nullptr;
  const std::string path = "Music/track" + std::to_string(number);
  std::optional<std::vector<std::byte>> bytes = resources_.read(path);
  Track t;
  if (bytes && !bytes->empty()) {
    t.bytes = std::move(*bytes);
    t.music.reset(Mix_LoadMUS_RW(SDL_RWFromConstMem(t.bytes.data(), static_cast<int>(t.bytes.size())), 1));
  }
  if (!t.music) {
    log_.warning("audio: track " + std::to_string(number) + " is silent: " +
                 (bytes ? std::string("cannot decode ") + path + " (" + Mix_GetError() + ")" : path + " is missing"));
    failed_tracks_.insert(number);
    return nullptr;
  }
  // The vector's heap buffer does not move with the map node, so the music keeps reading valid bytes.
  return &tracks_.emplace(number, std::move(t)).first->second;
}

void SdlAudio::play_cue(int cue) {
  if (!device_tried_) {
    if (waiting_cues_.size() < kChannels) waiting_cues_.push_back(cue);
    return;
  }
  if (!open_) return;
  Mix_Chunk* c = chunk(cue);
  if (c == nullptr) return;
  collect_latency();
  last_channel_ = -1;
  int channel = 0;
  while (channel < kChannels && Mix_Playing(channel) != 0) ++channel;
  if (channel == kChannels) return;  // every channel busy: this cue is dropped, the game goes on
  // The effect goes on before the chunk starts, so the very first mixer pass is timestamped. A channel
  // loses its effects when its chunk ends, so each cue registers anew.
  ChannelClock& clock = clocks_[static_cast<std::size_t>(channel)];
  clock.started.store(0);
  clock.requested.store(SDL_GetPerformanceCounter());
  Mix_RegisterEffect(channel, &SdlAudio::on_mix, nullptr, this);
  // A cue started during the pause is silent until the resume, also in the mixer pass that may run
  // before the pause below takes hold.
  Mix_Volume(channel, paused_ ? 0 : MIX_MAX_VOLUME);
  if (Mix_PlayChannel(channel, c, 0) != channel) {
    Mix_UnregisterEffect(channel, &SdlAudio::on_mix);
    clock.requested.store(0);
    return;
  }
  last_channel_ = channel;
  // A cue requested during the pause is heard on resume.
  if (paused_) pause_channel(channel);
}

void SdlAudio::play_system_sound() { play_cue(kSystemCue); }

void SdlAudio::on_mix(int channel, void*, int, void* self) {
  if (channel < 0 || channel >= kChannels) return;
  ChannelClock& clock = static_cast<SdlAudio*>(self)->clocks_[static_cast<std::size_t>(channel)];
  uint64_t expected = 0;
  if (clock.requested.load() != 0) clock.started.compare_exchange_strong(expected, SDL_GetPerformanceCounter());
}

void SdlAudio::collect_latency() {
  const double ticks_per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  for (ChannelClock& clock : clocks_) {
    const uint64_t started = clock.started.load();
    const uint64_t requested = clock.requested.load();
    if (started == 0 || requested == 0 || started < requested) continue;
    const double ms = static_cast<double>(started - requested) / ticks_per_ms;
    clock.requested.store(0);
    ++latency_.samples;
    latency_sum_ms_ += ms;
    latency_.max_ms = std::max(latency_.max_ms, ms);
    latency_.mean_ms = latency_sum_ms_ / latency_.samples;
  }
}

SdlAudio::Latency SdlAudio::cue_latency() {
  collect_latency();
  return latency_;
}

void SdlAudio::play_track(int number) {
  if (!device_tried_) {
    waiting_track_ = number;
    return;
  }
  if (!open_) return;
  Track* t = track(number);
  if (t == nullptr) {
    Mix_HaltMusic();  // a failed request still replaces what played
    return;
  }
  if (paused_) Mix_VolumeMusic(0);  // silent until the resume, as the cues
  if (Mix_PlayMusic(t->music.get(), -1) != 0) {
    log_.warning("audio: track " + std::to_string(number) + " does not play (" + Mix_GetError() + ")");
    return;
  }
  if (paused_) Mix_PauseMusic();
}

void SdlAudio::stop_tracks() {
  if (!device_tried_) waiting_track_ = -1;
  if (open_) Mix_HaltMusic();
}

void SdlAudio::set_paused(bool paused) {
  if (!device_tried_) paused_ = paused;
  if (!open_ || paused == paused_) return;
  paused_ = paused;
  if (paused) {
    pause_channel(-1);
    Mix_PauseMusic();
  } else {
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace zentrip
