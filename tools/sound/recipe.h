// Sound-effect recipes: layered voices, each optionally repeated with a pitch step (ratchets, jingles),
// one or more outputs per recipe at their own transposition (the combo chimes share one recipe).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/synth.h"

namespace zentrip::sound {

struct Layer {
  Voice voice;
  double start = 0.0;  // seconds after the effect begins
  int repeat = 1;
  double every = 0.0;        // seconds between repeats
  double step = 0.0;         // semitones added per repeat
  double step_volume = 1.0;  // volume factor per repeat
};

struct RecipeOutput {
  std::string name;  // file stem under Sound/, e.g. "cue15"
  double transpose = 0.0;
};

struct Recipe {
  std::vector<RecipeOutput> outputs;
  double level_db = 0.0;  // loudness relative to the common cue target
  std::vector<Layer> layers;
  double echo_delay = 0.0;  // seconds, 0 = no echo
  double echo_feedback = 0.0;
};

// Throws SoundError naming `file` and the line on any malformed or missing part.
Recipe parse_recipe(std::string_view text, std::string_view file);

// The raw mono mix (before loudness normalisation), all layers moved by `transpose` semitones.
std::vector<float> render_recipe(const Recipe& recipe, double transpose);

}  // namespace zentrip::sound
