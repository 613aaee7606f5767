// The preferences save's cost: a store save (backup entry with its FULL-sync commit, then the main file
// through temp + fsync + rename + folder fsync) next to a plain write + fsync + rename of the same bytes.
#include "bench_support.h"
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "framework/prefs/xplayer_store.h"
#include "platform/posix/durable_files_posix.h"
#include "platform/sqlite/sqlite_kv_store.h"

namespace zentrip {
namespace {

using Clock = std::chrono::steady_clock;


// A store whose body is about `body_bytes` long: one text entry of that size beside the two real settings.
void fill(XPlayerStore& store, size_t body_bytes, int32_t n) {
  store.set_int("APPSTART_TIMES", n);
  store.set_int("inst_interval", 120);
  store.set_string("filler", std::string(body_bytes > 200 ? body_bytes - 200 : 0, 'x'));
}

// The image the store wrote, so the plain write below moves exactly the same bytes.
std::vector<char> read_back(const std::string& path) {
  std::vector<char> bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  close(fd);
  return bytes;
}

void BM_PrefsSave(benchmark::State& state) {
  const auto body_bytes = static_cast<size_t>(state.range(0));
  bench::BenchDir dir("zentrip_prefs_bench");
  Log log;
  SqliteKvStore kv(dir.path(), log);
  if (!kv.persistent()) return state.SkipWithError("the key-value store did not open");
  PosixDurableFiles files;
  XPlayerStore store(files, kv, log, dir.path());
  bench::Samples samples;
  int32_t n = 0;
  for (auto _ : state) {
    fill(store, body_bytes, ++n);  // a new value each time, so the checksum never lets a save skip
    const Clock::time_point start = Clock::now();
    const SaveOutcome outcome = store.save();
    samples.time(start, state);
    if (outcome != SaveOutcome::Written) return state.SkipWithError("a save did not write");
    kv.maintain();
  }
  samples.report(state);
  state.counters["file_bytes"] = static_cast<double>(read_back(store.save_path()).size());
}
BENCHMARK(BM_PrefsSave)->Arg(1024)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: the same bytes written to a temp file, synced and renamed, with no backup and no folder sync.
void BM_PlainWriteFsyncRename(benchmark::State& state) {
  const auto body_bytes = static_cast<size_t>(state.range(0));
  bench::BenchDir dir("zentrip_prefs_bench");
  std::vector<char> image;
  {
    Log log;
    SqliteKvStore kv(dir.path(), log);
    PosixDurableFiles files;
    XPlayerStore store(files, kv, log, dir.path());
    fill(store, body_bytes, 1);
    static_cast<void>(store.save());
    image = read_back(store.save_path());
  }
  if (image.empty()) return state.SkipWithError("no image to copy");
  const std::string path = dir.path() + "/plain.sav";
  const std::string temp = path + ".tmp";
  bench::Samples samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) &&
                    fsync(fd) == 0;
    if (fd >= 0) close(fd);
    const bool renamed = ok && rename(temp.c_str(), path.c_str()) == 0;
    samples.time(start, state);
    if (!renamed) return state.SkipWithError("the plain write failed");
  }
  samples.report(state);
  state.counters["file_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_PlainWriteFsyncRename)->Arg(1024)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Start-up with a large valid file: one store opened and read from a file of `entries` int entries
// (each also a string), written once beforehand. Load and save should grow linearly with the count.
void BM_PrefsLoadEntries(benchmark::State& state) {
  const auto entries = static_cast<int32_t>(state.range(0));
  bench::BenchDir dir("zentrip_prefs_bench");
  Log log;
  SqliteKvStore kv(dir.path(), log);
  PosixDurableFiles files;
  {
    XPlayerStore store(files, kv, log, dir.path());
    for (int32_t i = 0; i < entries; ++i) store.set_int("entry" + std::to_string(i), i);
    if (store.save() != SaveOutcome::Written) return state.SkipWithError("the file was not written");
  }
  bench::Samples samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    XPlayerStore store(files, kv, log, dir.path());
    const int32_t last = store.get_int("entry" + std::to_string(entries - 1), -1);
    samples.time(start, state);
    if (last != entries - 1) return state.SkipWithError("the file did not load");
  }
  samples.report(state);
}
BENCHMARK(BM_PrefsLoadEntries)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrip
