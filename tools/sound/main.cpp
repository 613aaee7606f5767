// zentrip-sound: synthesises the game's cues and music from data/sound/ at build time
// (zentrip-sound [--stats] SRC_DIR OUT_DIR).
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sound/sound_build.h"
#include "sound/sound_error.h"

namespace {

using namespace zentrip::sound;

// Zero has no logarithm, so it maps to -120, the same floor loudness_db uses for silence.
double to_db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -120.0; }

void write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test so that errors from the final flush are caught too.
  out.close();
  if (!out) throw SoundError(path.string(), 0, "cannot write file");
}

int run(int argc, char** argv) {
  int first = 1;
  const bool stats = argc > 1 && std::string(argv[1]) == "--stats";
  if (stats) ++first;
  // Both forms must leave exactly two arguments: 3 - 1 without --stats, 4 - 2 with it. After this,
  // argv[first] and argv[first + 1] are valid.
  if (argc - first != 2) {
    std::fputs("usage: zentrip-sound [--stats] SRC_DIR OUT_DIR\n", stderr);
    return 2;
  }
  const SoundSet set = load_sound_set(argv[first]);
  // Every sound is built before the first file is written, so a bad recipe stops the run before
  // run touches OUT_DIR. hardware_concurrency may return 0, hence the minimum of one thread.
  const std::vector<BuiltFile> files = build_all(set, std::max(1U, std::thread::hardware_concurrency()));
  std::size_t total = 0;
  for (const BuiltFile& f : files) {
    write_file(std::filesystem::path(argv[first + 1]) / f.path, f.bytes);
    total += f.bytes.size();
    if (stats) {
      std::printf("%-18s %7.3f s  peak %6.2f dBFS  loudness %6.2f dB  seam %.5f  %7zu bytes\n", f.path.c_str(),
                  f.seconds, to_db(f.peak), f.loudness, f.seam_jump, f.bytes.size());
    }
  }
  if (stats) std::printf("%zu files, %zu bytes\n", files.size(), total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Exit codes are 0 for success, 2 for wrong usage and 1 for anything thrown while loading,
    // building or writing. Files written before a failure stay in place.
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zentrip-sound: %s\n", e.what());
    return 1;
  }
}
