// Drives parsing, rendering and encoding of the whole sound set. Files are independent, so they are
// rendered on worker threads; each result lands in a fixed slot, so the output never depends on timing.
#include "sound/sound_build.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "sound/encoders.h"
#include "sound/loudness.h"
#include "sound/sequencer.h"
#include "sound/sound_error.h"
#include "sound/sound_text.h"

namespace zentrip::sound {

namespace {

// Turns a source folder into finished sound files held in memory. load_sound_set parses all
// recipes and songs up front, so a fault in the text stops the run before any rendering. build_all
// then makes one job per effect output and one per track, shares them among threads, and returns
// the results sorted by path. The jobs keep references into the SoundSet, which must stay
// unchanged until build_all returns.
constexpr float kOggQuality = 0.1F;

// A folder that cannot be opened gives an empty list instead of an exception, so a set may have
// effects or music alone. Directory order is unspecified; sorting fixes which faulty file is
// reported first.
std::vector<std::filesystem::path> files_with(const std::filesystem::path& dir, std::string_view ext) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ext) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Trailing near-silence of a cue's release or echo costs bytes and nothing else.
void trim_tail(std::vector<float>& mono) {
  // The threshold is absolute, so this has to run after normalisation. A fully silent buffer ends
  // up empty.
  std::size_t end = mono.size();
  while (end > 0 && std::abs(mono[end - 1]) < 3e-5F) --end;
  mono.resize(end);
}

}  // namespace

SoundSet load_sound_set(const std::filesystem::path& src_dir) {
  SoundSet set;
  for (const auto& path : files_with(src_dir / "sfx", ".sfx")) {
    set.effects.push_back({path.string(), parse_recipe(read_text_file(path), path.string())});
  }
  for (const auto& path : files_with(src_dir / "music", ".song")) {
    set.tracks.push_back({path.stem().string(), path.string(), parse_song(read_text_file(path), path.string())});
  }
  if (set.effects.empty() && set.tracks.empty()) {
    throw SoundError((src_dir / "sfx").string(), 0, "no .sfx recipes and no music/*.song found");
  }
  // Checked across all recipes and within each one, as two jobs would otherwise produce the same
  // path. Track names are file stems from a single folder with a single extension, so they cannot
  // collide.
  std::set<std::string> names;
  for (const auto& e : set.effects) {
    for (const auto& out : e.recipe.outputs) {
      if (!names.insert("Sound/" + out.name).second) throw SoundError(e.file, 0, "output " + out.name + " made twice");
    }
  }
  return set;
}

// Spells the paths the same way as build_effect and build_track; a change to a prefix or extension
// must be made in both places.
std::vector<std::string> output_paths(const SoundSet& set) {
  std::vector<std::string> out;
  for (const auto& e : set.effects) {
    for (const auto& o : e.recipe.outputs) out.push_back("Sound/" + o.name + ".wav");
  }
  for (const auto& t : set.tracks) out.push_back("Music/" + t.name + ".ogg");
  std::sort(out.begin(), out.end());
  return out;
}

BuiltFile build_effect(const Recipe& recipe, const RecipeOutput& output) {
  std::vector<float> mono = render_recipe(recipe, output.transpose);
  normalise(mono, 1, kCueTargetDb + recipe.level_db);
  trim_tail(mono);
  // A few milliseconds of fade make the very end safe even if a tail was cut mid-wave.
  const std::size_t fade = std::min<std::size_t>(mono.size(), kSampleRate / 400);
  // Runs backwards from the end: the last sample is multiplied by 0, the one before it by 1/fade,
  // and so on up to (fade - 1)/fade. Peak and loudness are taken afterwards, so they describe the
  // faded sound.
  for (std::size_t i = 0; i < fade; ++i) {
    mono[mono.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  BuiltFile file;
  file.path = "Sound/" + output.name + ".wav";
  file.seconds = static_cast<double>(mono.size()) / kSampleRate;
  file.peak = peak_of(mono);
  file.loudness = loudness_db(mono, 1);
  file.bytes = encode_wav(to_pcm16(mono), 1, kSampleRate);
  return file;
}

// Unlike a cue, a track is neither trimmed nor faded, since either would break the join between
// its end and its start.
BuiltFile build_track(const SoundSet::Track& track) {
  const Stereo loop = render_song(track.song);
  std::vector<float> interleaved(loop.left.size() * 2);
  for (std::size_t i = 0; i < loop.left.size(); ++i) {
    interleaved[2 * i] = loop.left[i];
    interleaved[2 * i + 1] = loop.right[i];
  }
  normalise(interleaved, 2, kMusicTargetDb + track.song.level_db);
  BuiltFile file;
  file.path = "Music/" + track.name + ".ogg";
  file.seconds = static_cast<double>(loop.left.size()) / kSampleRate;
  file.peak = peak_of(interleaved);
  file.loudness = loudness_db(interleaved, 2);
  const std::size_t n = interleaved.size();
  // Two stereo frames are the least that can be compared: the first left sample with the last left
  // one at n - 2, and the right pair likewise.
  if (n >= 4) {
    file.seam_jump = static_cast<double>(
        std::max(std::abs(interleaved[0] - interleaved[n - 2]), std::abs(interleaved[1] - interleaved[n - 1])));
  }
  file.bytes = encode_ogg(interleaved, 2, kSampleRate, kOggQuality);
  if (file.bytes.empty()) throw SoundError(track.file, 0, "the Vorbis encoder refused the stream");
  return file;
}

std::vector<BuiltFile> build_all(const SoundSet& set, unsigned threads) {
  std::vector<std::function<BuiltFile()>> jobs;
  for (const auto& e : set.effects) {
    for (const auto& o : e.recipe.outputs) jobs.emplace_back([&e, &o] { return build_effect(e.recipe, o); });
  }
  for (const auto& t : set.tracks) jobs.emplace_back([&t] { return build_track(t); });
  std::vector<BuiltFile> results(jobs.size());
  std::vector<std::string> errors(jobs.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to one worker, and a worker writes just to the slots
    // of that index, so the vectors need no lock as long as they are not resized.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        results[i] = jobs[i]();
      } catch (const std::exception& ex) {
        // An exception leaving a thread function would end the program, so its text is kept and
        // raised again after the join.
        errors[i] = ex.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: 4 gives three extra threads, while 0 and 1
  // give none.
  for (unsigned t = 1; t < std::max(1U, threads); ++t) pool.emplace_back(work);
  work();
  for (auto& th : pool) th.join();
  // Scans in job order, so with several failures the same one is reported whatever the timing.
  for (const std::string& e : errors) {
    if (!e.empty()) throw std::runtime_error(e);
  }
  std::sort(results.begin(), results.end(), [](const BuiltFile& a, const BuiltFile& b) { return a.path < b.path; });
  return results;
}

}  // namespace zentrip::sound
