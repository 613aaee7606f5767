// Reads voice keys with their allowed ranges; the ranges keep a typo (lp=80000, r=30) from
// producing a silent or endless sound.
#include "sound/voice_options.h"

namespace zentrip::sound {

// Turns user-facing names and keys into Voice fields. parse_wave matches a wave name exactly, case
// included, and leaves the output untouched on failure. read_voice_options passes each number's
// current field value along with its limits, so defaults set in the voice beforehand matter.
bool parse_wave(std::string_view name, Wave& wave) {
  struct Named {
    std::string_view name;
    Wave wave;
  };
  constexpr Named kWaves[] = {{"square", Wave::Square},
                              {"triangle", Wave::Triangle},
                              {"saw", Wave::Saw},
                              {"sine", Wave::Sine},
                              {"noise", Wave::Noise}};
  for (const Named& n : kWaves) {
    if (n.name == name) {
      wave = n.wave;
      return true;
    }
  }
  return false;
}

void read_voice_options(Options& options, Voice& voice, bool with_pitch) {
  if (with_pitch) {
    // The upper limit is twice kSampleRate, so render_voice must cope with a phase step of up to
    // two cycles from the slide alone.
    options.range("freq", voice.freq_from, voice.freq_to, 1.0, 96000.0);
    voice.slide = options.number("slide", voice.slide, 0.0, 10.0);
    voice.gate = options.number("gate", voice.gate, 0.0, 10.0);
  }
  voice.duty = options.number("duty", voice.duty, 0.05, 0.95);
  voice.env.attack = options.number("a", voice.env.attack, 0.0005, 5.0);
  voice.env.decay = options.number("d", voice.env.decay, 0.0, 5.0);
  voice.env.sustain = options.number("s", voice.env.sustain, 0.0, 1.0);
  voice.env.release = options.number("r", voice.env.release, 0.001, 5.0);
  voice.volume = options.number("vol", voice.volume, 0.0, 4.0);
  options.range("lp", voice.lowpass_from, voice.lowpass_to, 20.0, 20000.0);
  voice.highpass = options.number("hp", voice.highpass, 10.0, 20000.0);
  const std::vector<double> arp = options.list("arp");
  // An empty list keeps the arpeggio already in the voice instead of clearing it.
  if (!arp.empty()) voice.arp = arp;
  voice.arp_rate = options.number("arprate", voice.arp_rate, 0.0, 200.0);
  voice.vibrato = options.number("vib", voice.vibrato, 0.0, 2.0);
  voice.vibrato_rate = options.number("vibrate", voice.vibrato_rate, 0.1, 30.0);
  voice.vibrato_delay = options.number("vibdelay", voice.vibrato_delay, 0.0, 5.0);
  // A double holds every 32-bit integer exactly, so seeds survive the trip; the lower limit of 1
  // avoids zero, which NoiseSource replaces with a constant.
  voice.seed = static_cast<uint32_t>(options.number("seed", voice.seed, 1.0, 4294967295.0));
}

}  // namespace zentrip::sound
