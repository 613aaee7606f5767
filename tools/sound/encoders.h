// File encoders of the sound generator: 16-bit PCM WAV for cues, Ogg Vorbis for music.
// Both are byte-for-byte reproducible (fixed stream serial, no dates, no random padding).
#pragma once

#include <cstdint>
#include <vector>

namespace zentrip::sound {

// Interleaved samples, `channels` of them per frame.
std::vector<unsigned char> encode_wav(const std::vector<int16_t>& samples, int channels, int sample_rate);

// Interleaved float samples in [-1, 1]; `quality` is Vorbis VBR quality (-0.1 .. 1).
// Empty on an encoder failure.
std::vector<unsigned char> encode_ogg(const std::vector<float>& samples, int channels, int sample_rate, float quality);

}  // namespace zentrip::sound
