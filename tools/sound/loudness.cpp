// Gated, low-cut RMS loudness and peak-limited normalisation for the generated sounds.
// Gating ignores the silent tail of a cue, which would otherwise make short cues come out too loud.
#include "sound/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/synth.h"

namespace zentrip::sound {

double peak_of(const std::vector<float>& samples) {
  double peak = 0.0;
  for (const float s : samples) peak = std::max(peak, static_cast<double>(std::abs(s)));
  return peak;
}

double loudness_db(const std::vector<float>& samples, int channels) {
  const auto ch = static_cast<std::size_t>(channels);
  // channels must be at least 1, as it is the divisor here. Samples left over after the last whole
  // frame are ignored.
  const std::size_t frames = samples.size() / ch;
  const std::size_t block = kSampleRate / 100;
  const double rc = 1.0 / (2.0 * std::numbers::pi * 150.0);
  const double a = rc / (rc + 1.0 / kSampleRate);
  std::vector<double> energy;
  std::vector<double> hp_out(ch, 0.0);
  std::vector<double> hp_in(ch, 0.0);
  double sum = 0.0;
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < ch; ++c) {
      const auto x = static_cast<double>(samples[f * ch + c]);
      // One-pole high-pass with its corner at 150 Hz. Each channel has its own previous input and
      // output, because neighbouring samples belong to different channels.
      hp_out[c] = a * (hp_out[c] + x - hp_in[c]);
      hp_in[c] = x;
      sum += hp_out[c] * hp_out[c];
    }
    if ((f + 1) % block == 0 || f + 1 == frames) {
      // A short last block is still divided by the full block length, so a few loud samples at the
      // end cannot pass for a loud block.
      energy.push_back(sum / static_cast<double>(block * ch));
      sum = 0.0;
    }
  }
  const double loudest = energy.empty() ? 0.0 : *std::max_element(energy.begin(), energy.end());
  // 1e-12 is -120 dB as power, the value returned for silence. Past this point the loudest block
  // always passes its own gate, so count is at least 1.
  if (loudest <= 1e-12) return -120.0;
  double gated = 0.0;
  int count = 0;
  for (const double e : energy) {
    if (e >= loudest * 1e-3) {
      gated += e;
      ++count;
    }
  }
  return 10.0 * std::log10(gated / count);
}

double normalise(std::vector<float>& samples, int channels, double target_db) {
  const double measured = loudness_db(samples, channels);
  const double peak = peak_of(samples);
  if (measured <= -120.0 || peak <= 0.0) return 1.0;
  // With -23 dB measured, a -17 dB target and a peak of 0.6, loudness asks for a gain of about 2.0
  // but the ceiling allows 0.891 / 0.6 = 1.485. The smaller wins, and the sound ends near -19.6
  // dB.
  const double gain = std::min(std::pow(10.0, (target_db - measured) / 20.0), kPeakCeiling / peak);
  for (float& s : samples) s = static_cast<float>(static_cast<double>(s) * gain);
  return gain;
}

std::vector<int16_t> to_pcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double s = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
    // Scaling by 32767 keeps both signs symmetric: -1.0 gives -32767, and with the clamp no value
    // can overflow int16_t.
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0));
  }
  return out;
}

}  // namespace zentrip::sound
