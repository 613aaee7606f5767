// The sequencer: turns sections and patterns into notes, renders each note as a voice and adds it
// into its channel's loop buffer modulo the loop length; channel echoes run circularly too.
#include "sound/sequencer.h"

#include <cmath>
#include <numbers>

namespace zentrip::sound {

namespace {

// Renders a parsed song into one stereo loop. render_song takes the channels in turn:
// render_channel writes notes or drum hits into a mono buffer as long as the loop, circular_echo
// derives a separate echo buffer, and both are panned and summed. Note starts, note ends and the
// loop length all come from step_frame, so they agree to the frame. Pattern indices are used
// unchecked, so the song must have passed parse_song.
Voice hit_voice(Wave wave, double f0, double f1, double slide, double gate, double decay, double release, double vol) {
  Voice v;
  v.wave = wave;
  v.freq_from = f0;
  v.freq_to = f1;
  v.slide = slide;
  v.gate = gate;
  v.env = Envelope{0.0008, decay, 0.0, release};
  v.volume = vol;
  return v;
}

void add_wrapped(std::vector<float>& loop, std::size_t at, const std::vector<float>& voice) {
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < voice.size(); ++i) loop[(at + i) % n] += voice[i];
}

// Feedback echo y[i] = x[i] + fb * y[i - d] on a circular buffer; laps repeat until the echo of a
// lap has died away, so the result is the same wherever the loop is cut.
std::vector<float> circular_echo(const std::vector<float>& dry, std::size_t delay, double feedback) {
  std::vector<float> wet(dry.size(), 0.0F);
  const std::size_t n = dry.size();
  // The gain over one whole lap, which holds n / delay echoes. With feedback 0.5 and four echoes a
  // lap it is 0.0625, laps ends at 5 and the loop below makes six passes.
  const double lap_gain = std::pow(feedback, static_cast<double>(n) / static_cast<double>(delay));
  int laps = 1;
  for (double g = lap_gain; g > 1e-5 && laps < 64; g *= lap_gain) ++laps;
  const auto fb = static_cast<float>(feedback);
  for (int lap = 0; lap <= laps; ++lap) {
    // Updating in place lets later samples pick up echoes of this same pass, while the first ones
    // read the tail left by the previous pass. Reducing the delay modulo n first keeps the
    // unsigned subtraction from wrapping.
    for (std::size_t i = 0; i < n; ++i) wet[i] = fb * (dry[(i + n - delay % n) % n] + wet[(i + n - delay % n) % n]);
  }
  return wet;  // the echoes alone
}

void render_channel(const Song& song, std::size_t index, std::vector<float>& loop) {
  const Channel& ch = song.channels[index];
  long base = 0;
  for (const Section& section : song.sections) {
    for (const Part& part : section.parts) {
      if (part.channel != static_cast<int>(index)) continue;
      const std::vector<Step>& steps = song.patterns[static_cast<std::size_t>(part.pattern)].steps;
      const long total = static_cast<long>(section.steps) * section.repeat;
      const auto at = [&](long i) { return steps[static_cast<std::size_t>(i) % steps.size()]; };
      for (long i = 0; i < total; ++i) {
        const Step step = at(i);
        const std::size_t start = step_frame(song, base + i);
        if (step.kind == StepKind::Hit) {
          for (Voice v : kit_voices(static_cast<DrumHit>(step.value))) {
            v.volume *= ch.voice.volume;
            // Seeding from the absolute step number gives the same noise on each build, yet a
            // different seed for each step of the song.
            v.seed = static_cast<uint32_t>(base + i + 1);
            add_wrapped(loop, start, render_voice(v));
          }
        } else if (step.kind == StepKind::Note) {
          // Holds extend the note, also across the point where a shorter pattern cycles, but not
          // past the section's end. A hold with no note before it in the section is silent.
          long end = i + 1;
          while (end < total && at(end).kind == StepKind::Hold) ++end;
          // Measured between rounded frames, so the note ends where the next step begins. A 0.2 s
          // note gets the full 12 ms gap, a 0.05 s note just 7.5 ms.
          const double length = static_cast<double>(step_frame(song, base + end) - start) / kSampleRate;
          Voice v = ch.voice;
          v.freq_from = v.freq_to = midi_to_hz(step.value + part.transpose);
          // A short gap before the next note keeps repeated notes articulated.
          v.gate = length - std::min(0.012, 0.15 * length);
          add_wrapped(loop, start, render_voice(v));
        }
      }
    }
    base += static_cast<long>(section.steps) * section.repeat;
  }
}

}  // namespace

std::vector<Voice> kit_voices(DrumHit hit) {
  switch (hit) {
    case DrumHit::Kick:
      return {hit_voice(Wave::Sine, 150.0, 42.0, 0.09, 0.04, 0.16, 0.06, 1.0),
              hit_voice(Wave::Noise, 48000.0, 48000.0, 0.0, 0.003, 0.004, 0.004, 0.25)};
    case DrumHit::Snare: {
      Voice noise = hit_voice(Wave::Noise, 48000.0, 48000.0, 0.0, 0.02, 0.1, 0.06, 0.55);
      noise.lowpass_from = noise.lowpass_to = 7000.0;
      noise.highpass = 500.0;
      return {noise, hit_voice(Wave::Triangle, 230.0, 160.0, 0.05, 0.02, 0.06, 0.03, 0.45)};
    }
    case DrumHit::Hat: {
      Voice v = hit_voice(Wave::Noise, 48000.0, 48000.0, 0.0, 0.01, 0.03, 0.02, 0.3);
      v.highpass = 7000.0;
      return {v};
    }
    case DrumHit::OpenHat: {
      Voice v = hit_voice(Wave::Noise, 48000.0, 48000.0, 0.0, 0.05, 0.15, 0.08, 0.25);
      v.highpass = 6000.0;
      return {v};
    }
  }
  return {};
}

// Each step is computed from zero, not added up. At 48000 frames a second, 140 bpm and 4 steps a
// beat, a step is 5142.86 frames: step 7 lands on 36000, where seven rounded steps would give
// 36001.
std::size_t step_frame(const Song& song, long step) {
  const double frames_per_step = 60.0 * kSampleRate / (song.tempo * song.steps_per_beat);
  return static_cast<std::size_t>(std::llround(static_cast<double>(step) * frames_per_step));
}

std::size_t song_frames(const Song& song) { return step_frame(song, song_steps(song)); }

Stereo render_song(const Song& song) {
  const std::size_t frames = song_frames(song);
  Stereo out{std::vector<float>(frames, 0.0F), std::vector<float>(frames, 0.0F)};
  const double frames_per_step = 60.0 * kSampleRate / (song.tempo * song.steps_per_beat);
  for (std::size_t c = 0; c < song.channels.size(); ++c) {
    const Channel& ch = song.channels[c];
    std::vector<float> dry(frames, 0.0F);
    render_channel(song, c, dry);
    std::vector<float> wet;
    if (ch.echo_steps > 0 && ch.echo_feedback > 0.0) {
      wet =
          circular_echo(dry, static_cast<std::size_t>(std::llround(ch.echo_steps * frames_per_step)), ch.echo_feedback);
    }
    // Equal-power pan; the echo sits on the other side, which widens the mix without moving the lead.
    const auto gains = [](double pan, float& l, float& r) {
      const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
      l = static_cast<float>(std::cos(angle));
      r = static_cast<float>(std::sin(angle));
    };
    float dl = 0;
    float dr = 0;
    float wl = 0;
    float wr = 0;
    gains(ch.pan, dl, dr);
    // The echo is mirrored at 80 percent: pan 0.5 puts it at -0.4. A centred channel would mirror
    // onto itself, so its echo is moved to -0.4.
    gains(-ch.pan * 0.8 - (ch.pan == 0.0 ? 0.4 : 0.0), wl, wr);
    for (std::size_t i = 0; i < frames; ++i) {
      const float w = wet.empty() ? 0.0F : wet[i];
      out.left[i] += dl * dry[i] + wl * w;
      out.right[i] += dr * dry[i] + wr * w;
    }
  }
  return out;
}

}  // namespace zentrip::sound
