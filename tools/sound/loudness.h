// Loudness measurement and normalisation, so every cue and every track sits at a common level
// with headroom, whatever its recipe's raw volumes add up to.
#pragma once

#include <cstdint>
#include <vector>

namespace zentrip::sound {

inline constexpr double kCueTargetDb = -17.0;    // gated, weighted RMS of a cue
inline constexpr double kMusicTargetDb = -23.0;  // music sits under the cues
inline constexpr double kPeakCeiling = 0.891;    // -1 dBFS, headroom for the encoder and the mixer

// Gated RMS in dBFS over the louder parts (10 ms blocks within 30 dB of the loudest), measured after a
// gentle low cut so a deep thud is not judged as loud as a bright chime of the same energy.
// Channels are interleaved; -120 for silence.
double loudness_db(const std::vector<float>& samples, int channels);
double peak_of(const std::vector<float>& samples);

// Scales to `target_db` loudness, lowered if needed so the peak stays at or under kPeakCeiling.
// Returns the gain applied.
double normalise(std::vector<float>& samples, int channels, double target_db);

std::vector<int16_t> to_pcm16(const std::vector<float>& samples);

}  // namespace zentrip::sound
