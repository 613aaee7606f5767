// The shared request arrays: sound cues (se.toto, 50 entries) and music tracks (bgm.Bgm, 21 entries).
// Any code sets an entry to 1; the players serve and clear them every frame.
#pragma once

#include <array>

namespace zentrip::state {

struct SoundRequests {
  std::array<int, 50> toto{};
  void request(int cue) {
    if (cue >= 0 && cue < static_cast<int>(toto.size())) toto[static_cast<std::size_t>(cue)] = 1;
  }
};

struct MusicRequests {
  std::array<int, 21> Bgm{};
  void request(int track) {
    if (track >= 0 && track < static_cast<int>(Bgm.size())) Bgm[static_cast<std::size_t>(track)] = 1;
  }
};

}  // namespace zentrip::state
