// Chiptune songs as text: channels (a voice each, or the noise drum kit), patterns of steps, and
// sections that put patterns on channels. The song's length is always a whole number of bars.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/synth.h"

namespace zentrip::sound {

enum class StepKind { Rest, Hold, Note, Hit };
enum class DrumHit { Kick, Snare, Hat, OpenHat };

struct Step {
  StepKind kind = StepKind::Rest;
  int value = 0;  // MIDI note, or a DrumHit
};

struct Pattern {
  std::string name;
  int line = 0;
  std::vector<Step> steps;
  bool has_notes = false;
  bool has_hits = false;
};

struct Channel {
  std::string name;
  bool kit = false;  // the noise drum kit instead of a pitched voice
  Voice voice;
  double pan = 0.0;    // -1 left .. 1 right
  int echo_steps = 0;  // 0 = no echo
  double echo_feedback = 0.0;
};

struct Part {
  int channel = 0;
  int pattern = 0;
  int transpose = 0;  // semitones
};

struct Section {
  std::vector<Part> parts;
  int repeat = 1;
  int steps = 0;  // the longest pattern; shorter ones cycle
};

struct Song {
  double tempo = 120.0;  // beats per minute
  int steps_per_beat = 4;
  int steps_per_bar = 16;
  double level_db = 0.0;  // loudness relative to the common music target
  std::vector<Channel> channels;
  std::vector<Pattern> patterns;
  std::vector<Section> sections;
};

// Throws SoundError naming `file` and the line on any malformed, inconsistent or missing part.
Song parse_song(std::string_view text, std::string_view file);

// Steps in one pass through every section, repeats included.
int song_steps(const Song& song);

}  // namespace zentrip::sound
