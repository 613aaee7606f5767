// The synthesiser's voice: one oscillator with pitch slide, arpeggio, vibrato, ADSR envelope and
// low/high-pass filters. Sound effects layer several; the sequencer plays one per note.
#pragma once

#include <cstdint>
#include <vector>

namespace zentrip::sound {

inline constexpr int kSampleRate = 48000;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// A small xorshift generator so noise is the same on every build and machine.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 0x9e3779b9U : seed) {}
  // Uniform in [-1, 1).
  double next();

 private:
  uint32_t state_;
};

struct Envelope {
  double attack = 0.002;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
  // Level at time t after note-on for a note held `gate` seconds.
  double level(double t, double gate) const;
};

struct Voice {
  Wave wave = Wave::Square;
  double freq_from = 440.0;  // Hz; for noise, how often a new random value is drawn
  double freq_to = 440.0;
  double slide = 0.0;  // seconds the slide takes; 0 means across gate + release
  double duty = 0.5;   // square only
  double gate = 0.1;   // seconds held before the release starts
  Envelope env;
  double volume = 1.0;
  double lowpass_from = 0.0;  // Hz, 0 = off; slides like the pitch
  double lowpass_to = 0.0;
  double highpass = 0.0;    // Hz, 0 = off
  std::vector<double> arp;  // semitone offsets cycled at arp_rate steps per second
  double arp_rate = 0.0;
  double vibrato = 0.0;  // depth in semitones
  double vibrato_rate = 5.0;
  double vibrato_delay = 0.0;  // seconds before the vibrato sets in, so short notes stay clean
  uint32_t seed = 1;
};

// Seconds from note-on to silence.
double voice_length(const Voice& v);
// The voice from note-on, voice_length() long, at kSampleRate.
std::vector<float> render_voice(const Voice& v);

double semitones_to_ratio(double semitones);
double midi_to_hz(double midi);

}  // namespace zentrip::sound
