// Renders a song to one seamless loop: every note's release and every echo that runs past the end
// is folded back onto the start, so playing the file on repeat joins without a click.
#pragma once

#include <cstddef>
#include <vector>

#include "sound/song.h"

namespace zentrip::sound {

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
};

// The first frame of step `step` (steps may be a fraction of a frame apart; rounding never drifts).
std::size_t step_frame(const Song& song, long step);
// Frames in one loop: exactly song_steps() steps, so a whole number of bars.
std::size_t song_frames(const Song& song);

// The raw mix (before loudness normalisation), song_frames() long.
Stereo render_song(const Song& song);

// The voices of one drum hit of the built-in noise kit.
std::vector<Voice> kit_voices(DrumHit hit);

}  // namespace zentrip::sound
