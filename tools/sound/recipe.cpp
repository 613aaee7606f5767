// Parses and renders sound-effect recipes (format in data/sound/README.md).
// Rendering mixes every layer repeat into one buffer and runs the optional echo over its tail.
#include "sound/recipe.h"

#include <algorithm>
#include <cmath>

#include "sound/sound_error.h"
#include "sound/sound_text.h"
#include "sound/voice_options.h"

namespace zentrip::sound {

namespace {

// Dots and slashes are refused, so an output name cannot carry an extension or a directory part.
bool valid_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

Layer parse_layer(const WordLine& line, std::string_view file) {
  Layer layer;
  if (line.words.size() < 2 || !parse_wave(line.words[1], layer.voice.wave)) {
    throw SoundError(file, line.number, "layer needs a wave: square, triangle, saw, sine or noise");
  }
  // Words 0 and 1 are the keyword and the wave, so options start at index 2.
  Options options(line, 2, file);
  read_voice_options(options, layer.voice, true);
  layer.start = options.number("start", 0.0, 0.0, 10.0);
  // The cast drops any fraction, so a repeat of 2.9 plays twice.
  layer.repeat = static_cast<int>(options.number("repeat", 1.0, 1.0, 64.0));
  layer.every = options.number("every", 0.0, 0.0, 5.0);
  layer.step = options.number("step", 0.0, -24.0, 24.0);
  layer.step_volume = options.number("fade", 1.0, 0.0, 2.0);
  options.finish();
  return layer;
}

}  // namespace

// Lines may come in any order. Each out and layer line adds to its list, while a later level or
// echo line replaces the values of an earlier one.
Recipe parse_recipe(std::string_view text, std::string_view file) {
  Recipe recipe;
  for (const WordLine& line : word_lines(text)) {
    const std::string& key = line.words[0];
    if (key == "out") {
      if (line.words.size() < 2 || !valid_name(line.words[1])) {
        throw SoundError(file, line.number, "out needs a name of letters, digits, '_' or '-'");
      }
      RecipeOutput out{line.words[1], 0.0};
      Options options(line, 2, file);
      out.transpose = options.number("transpose", 0.0, -48.0, 48.0);
      options.finish();
      recipe.outputs.push_back(out);
    } else if (key == "level") {
      if (line.words.size() != 2 || !parse_number(line.words[1], recipe.level_db) || std::abs(recipe.level_db) > 30.0) {
        throw SoundError(file, line.number, "level needs one number of dB in -30..30");
      }
    } else if (key == "echo") {
      Options options(line, 1, file);
      recipe.echo_delay = options.number("delay", 0.1, 0.01, 1.0);
      recipe.echo_feedback = options.number("feedback", 0.3, 0.0, 0.8);
      options.finish();
    } else if (key == "layer") {
      recipe.layers.push_back(parse_layer(line, file));
    } else {
      throw SoundError(file, line.number, "unknown keyword '" + key + "' (out, level, echo, layer)");
    }
  }
  if (recipe.outputs.empty()) throw SoundError(file, 0, "no 'out' line");
  if (recipe.layers.empty()) throw SoundError(file, 0, "no 'layer' line");
  return recipe;
}

// Renders one output at the given transpose. The recipe's level_db and its list of outputs are not
// read here, so the caller has to deal with both.
std::vector<float> render_recipe(const Recipe& recipe, double transpose) {
  std::vector<float> mix;
  const double ratio = semitones_to_ratio(transpose);
  for (const Layer& layer : recipe.layers) {
    for (int k = 0; k < layer.repeat; ++k) {
      Voice v = layer.voice;
      // Noise ignores the output's transpose but still follows the per-repeat step. With a step of
      // 12, the repeat at k = 2 is shifted by 24 semitones.
      const double shift = semitones_to_ratio(layer.step * k) * (v.wave == Wave::Noise ? 1.0 : ratio);
      v.freq_from *= shift;
      v.freq_to *= shift;
      // A fade of 0.5 gives factors 1, 0.5, 0.25. As pow(0, 0) is 1, a fade of 0 leaves only the
      // first repeat audible.
      v.volume *= std::pow(layer.step_volume, k);
      const std::vector<float> voice = render_voice(v);
      // Each position is computed from the layer's start, so rounding does not build up over the
      // repeats. With every at 0 all repeats land on the same spot and add up.
      const auto at = static_cast<std::size_t>(std::lround((layer.start + layer.every * k) * kSampleRate));
      if (mix.size() < at + voice.size()) mix.resize(at + voice.size(), 0.0F);
      for (std::size_t i = 0; i < voice.size(); ++i) mix[at + i] += voice[i];
    }
  }
  // A feedback of 0 must not get through, as its logarithm is taken below. It must also stay under
  // 1, which the parser's upper limit of 0.8 ensures.
  if (recipe.echo_delay > 0.0 && recipe.echo_feedback > 0.0) {
    const auto delay = static_cast<std::size_t>(std::lround(recipe.echo_delay * kSampleRate));
    // Until the echo has fallen below -60 dB.
    const double repeats = std::ceil(std::log(0.001) / std::log(recipe.echo_feedback));
    // Feedback 0.3 gives 6.91 / 1.20 = 5.74, rounded up to 6 repeats, so a 0.1 s delay adds 0.6 s.
    // At 0.8 it takes 31 repeats.
    mix.resize(mix.size() + static_cast<std::size_t>(repeats) * delay, 0.0F);
    const auto fb = static_cast<float>(recipe.echo_feedback);
    // Runs forwards in place, so mix[i - delay] already holds earlier echoes and each one feeds
    // the next. Going backwards would give a single echo. Starting at delay keeps the unsigned
    // index from wrapping.
    for (std::size_t i = delay; i < mix.size(); ++i) mix[i] += fb * mix[i - delay];
  }
  return mix;
}

}  // namespace zentrip::sound
