// One synthesiser voice, sample by sample. Square and saw are band-limited (polyBLEP) so high notes
// stay clean at 48 kHz instead of aliasing into a harsh fizz; the square's DC is removed per duty.
#include "sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zentrip::sound {

namespace {

// Renders a Voice to float samples, computing everything per sample from the time since note-on.
// render_voice bends the pitch by slide, arpeggio and vibrato, reads the oscillator at the current
// phase, then applies low-pass, high-pass, envelope and volume. Phase and filter memories carry
// over between samples, so samples must be computed in order.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Removes the step discontinuity of a naive waveform around a phase wrap.
double poly_blep(double t, double dt) {
  // Just after the wrap the result climbs from -1 at t = 0 to 0 at t = dt; the branch below
  // mirrors it before the wrap. At phase 0 the saw's raw -1 thus becomes 0, the middle of its
  // jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Exponential glide when both ends are positive, so a slide sounds even across octaves.
double glide(double from, double to, double x) {
  // Clamping holds the target value once the slide is over. From 100 to 400, x = 0.5 gives 200,
  // not 250.
  x = std::clamp(x, 0.0, 1.0);
  if (from > 0.0 && to > 0.0) return from * std::pow(to / from, x);
  return from + (to - from) * x;
}

double one_pole_coefficient(double cutoff) { return 1.0 - std::exp(-kTwoPi * std::min(cutoff, 20000.0) / kSampleRate); }

}  // namespace

double NoiseSource::next() {
  // Xorshift never reaches zero from a nonzero state, which the constructor guarantees; a zero
  // state would stay zero forever.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

double Envelope::level(double t, double gate) const {
  const auto held = [this](double at) {
    if (at < attack) return at / attack;
    const double x = (at - attack) / std::max(decay, 1e-6);
    if (x >= 1.0) return sustain;
    return sustain + (1.0 - sustain) * (1.0 - x) * (1.0 - x);
  };
  if (t < 0.0) return 0.0;
  if (t < gate) return held(t);
  const double x = (t - gate) / std::max(release, 1e-6);
  if (x >= 1.0) return 0.0;
  // Release starts from the level reached at the gate, so a note let go mid-attack doesn't jump:
  // attack 0.002 and gate 0.001 fade from 0.5.
  return held(gate) * (1.0 - x) * (1.0 - x);
}

double semitones_to_ratio(double semitones) { return std::pow(2.0, semitones / 12.0); }

double midi_to_hz(double midi) { return 440.0 * semitones_to_ratio(midi - 69.0); }

double voice_length(const Voice& v) { return v.gate + v.env.release; }

std::vector<float> render_voice(const Voice& v) {
  const double length = voice_length(v);
  const auto frames = static_cast<std::size_t>(std::ceil(length * kSampleRate));
  std::vector<float> out(frames);
  const double slide = v.slide > 0.0 ? v.slide : length;
  NoiseSource noise(v.seed);
  double phase = 0.0;
  double held_noise = noise.next();
  double lp1 = 0.0;
  double lp2 = 0.0;
  double hp_out = 0.0;
  double hp_in = 0.0;
  const double hp_rc = v.highpass > 0.0 ? 1.0 / (kTwoPi * v.highpass) : 0.0;
  const double hp_a = hp_rc / (hp_rc + 1.0 / kSampleRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double freq = glide(v.freq_from, v.freq_to, t / slide);
    if (!v.arp.empty() && v.arp_rate > 0.0) {
      const auto step = static_cast<std::size_t>(t * v.arp_rate) % v.arp.size();
      freq *= semitones_to_ratio(v.arp[step]);
    }
    if (v.vibrato > 0.0 && t > v.vibrato_delay) {
      freq *= semitones_to_ratio(v.vibrato * std::sin(kTwoPi * v.vibrato_rate * (t - v.vibrato_delay)));
    }
    // Capped at half a cycle so the two poly_blep windows can't overlap; the phase itself advances
    // by the uncapped step.
    const double dt = std::min(freq / kSampleRate, 0.5);
    double s = 0.0;
    switch (v.wave) {
      case Wave::Sine:
        s = std::sin(kTwoPi * phase);
        break;
      case Wave::Triangle:
        s = 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
        break;
      case Wave::Saw:
        s = 2.0 * phase - 1.0 - poly_blep(phase, dt);
        break;
      case Wave::Square:
        s = phase < v.duty ? 1.0 : -1.0;
        s += poly_blep(phase, dt);
        s -= poly_blep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
        // The raw square averages 2 * duty - 1; at duty 0.25 that is -0.5, so the levels become
        // 1.5 and -0.5.
        s -= 2.0 * v.duty - 1.0;
        break;
      case Wave::Noise:
        s = held_noise;
        break;
    }
    phase += freq / kSampleRate;
    if (phase >= 1.0) {
      // Above kSampleRate the phase can pass several whole cycles in one sample, so floor removes
      // them all; noise still draws just one value.
      phase -= std::floor(phase);
      held_noise = noise.next();
    }
    if (v.lowpass_from > 0.0) {
      const double a = one_pole_coefficient(glide(v.lowpass_from, v.lowpass_to, t / length));
      lp1 += a * (s - lp1);
      lp2 += a * (lp1 - lp2);
      s = lp2;
    }
    if (v.highpass > 0.0) {
      hp_out = hp_a * (hp_out + s - hp_in);
      hp_in = s;
      s = hp_out;
    }
    out[i] = static_cast<float>(s * v.env.level(t, v.gate) * v.volume);
  }
  return out;
}

}  // namespace zentrip::sound
