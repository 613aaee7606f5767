// The generator as a whole: reads every recipe (sfx/*.sfx) and song (music/*.song) of a source folder,
// renders, normalises and encodes them to Sound/<name>.wav and Music/<name>.ogg.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sound/recipe.h"
#include "sound/song.h"

namespace zentrip::sound {

struct SoundSet {
  struct Effect {
    std::string file;
    Recipe recipe;
  };
  struct Track {
    std::string name;  // the song file's stem
    std::string file;
    Song song;
  };
  std::vector<Effect> effects;
  std::vector<Track> tracks;
};

struct BuiltFile {
  std::string path;  // relative to the output folder, e.g. "Sound/cue3.wav"
  std::vector<unsigned char> bytes;
  double seconds = 0.0;
  double peak = 0.0;       // after normalisation, linear
  double loudness = 0.0;   // dB, as loudness_db() measures it
  double seam_jump = 0.0;  // music: |first - last| sample, linear; 0 for cues
};

// Parses everything; throws SoundError on the first fault, or when two recipes name the same output.
SoundSet load_sound_set(const std::filesystem::path& src_dir);
// The relative output paths the set produces, sorted.
std::vector<std::string> output_paths(const SoundSet& set);

BuiltFile build_effect(const Recipe& recipe, const RecipeOutput& output);
BuiltFile build_track(const SoundSet::Track& track);
// Every file of the set, in output_paths() order; renders on up to `threads` threads.
std::vector<BuiltFile> build_all(const SoundSet& set, unsigned threads);

}  // namespace zentrip::sound
