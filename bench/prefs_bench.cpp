// The preferences save's cost: a store save (backup entry with its FULL-sync commit, then the main file
// through temp + fsync + rename + folder fsync) next to the same I/O made with bare sqlite3 and POSIX calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "engine/log.h"
#include "framework/prefs/store_location.h"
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
    const bool ok =
        fd >= 0 && write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) && fsync(fd) == 0;
    if (fd >= 0) close(fd);
    const bool renamed = ok && rename(temp.c_str(), path.c_str()) == 0;
    samples.time(start, state);
    if (!renamed) return state.SkipWithError("the plain write failed");
  }
  samples.report(state);
  state.counters["file_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_PlainWriteFsyncRename)->Arg(1024)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The store's durable sequence with bare calls: one upsert of the backup text committed with
// synchronous=FULL on its own WAL database (the store's schema and statement), then the image through a
// temp file: write, fsync, close, rename, folder fsync. Checkpoints happen between saves, as maintain()
// makes them for the store.
class RawSequence {
 public:
  explicit RawSequence(const std::string& dir) : dir_(dir) {
    if (sqlite3_open_v2((dir + "/raw.db").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      return;
    }
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "ival INTEGER, sval TEXT) WITHOUT ROWID";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return;
    const char* upsert =
        "INSERT INTO entries(key, type, ival, sval) VALUES(?1, 2, NULL, ?2) ON CONFLICT(key) DO UPDATE SET "
        "type = excluded.type, ival = excluded.ival, sval = excluded.sval";
    if (sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr) != SQLITE_OK) return;
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
          static_cast<RawSequence*>(self)->wal_pages_ = pages;
          return SQLITE_OK;
        },
        this);
  }
  ~RawSequence() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  RawSequence(const RawSequence&) = delete;
  RawSequence& operator=(const RawSequence&) = delete;

  bool ready() const { return upsert_ != nullptr; }

  bool save(const std::string& key, const std::string& backup, const std::vector<char>& image,
            const std::string& name) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, backup.data(), static_cast<int>(backup.size()), SQLITE_STATIC);
    const bool committed = sqlite3_step(upsert_) == SQLITE_DONE;
    sqlite3_reset(upsert_);
    if (!committed) return false;
    const std::string path = dir_ + "/" + name;
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) return false;
    const int folder = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    ok = fsync(folder) == 0;
    return close(folder) == 0 && ok;
  }

  // What maintain() does for the store: a passive checkpoint once the WAL holds enough pages.
  void maintain() {
    if (wal_pages_ - backfilled_ <= SqliteKvStore::kCheckpointPages) return;
    int pages = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied) != SQLITE_OK) return;
    wal_pages_ = pages;
    backfilled_ = copied;
  }

 private:
  std::string dir_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  int wal_pages_ = 0;
  int backfilled_ = 0;
};

double median_of(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both in one loop, a store save and then the raw sequence with the bytes that save wrote, so the two
// see the same disk at the same moment. The time reported is the store's; raw_p50_us and ratio_p50 give
// the floor and how far above it the store is.
void BM_PrefsSaveVsRawSequence(benchmark::State& state) {
  const auto body_bytes = static_cast<size_t>(state.range(0));
  bench::BenchDir dir("zentrip_prefs_bench");
  bench::BenchDir raw_dir("zentrip_prefs_raw");
  Log log;
  SqliteKvStore kv(dir.path(), log);
  if (!kv.persistent()) return state.SkipWithError("the key-value store did not open");
  RawSequence raw(raw_dir.path());
  if (!raw.ready()) return state.SkipWithError("the raw database did not open");
  PosixDurableFiles files;
  XPlayerStore store(files, kv, log, dir.path());
  const std::string name = std::filesystem::path(store.save_path()).filename().string();
  const std::string key = name + std::string(kBackupSuffix);
  std::vector<double> ours_us;
  std::vector<double> raw_us;
  int32_t n = 0;
  for (auto _ : state) {
    fill(store, body_bytes, ++n);
    const Clock::time_point start = Clock::now();
    const SaveOutcome outcome = store.save();
    const double ours = std::chrono::duration<double>(Clock::now() - start).count();
    if (outcome != SaveOutcome::Written) return state.SkipWithError("a save did not write");
    kv.maintain();
    const std::vector<char> image = read_back(store.save_path());
    const std::string backup = kv.get_string(key, "");
    const Clock::time_point raw_start = Clock::now();
    const bool raw_saved = raw.save(key, backup, image, name);
    raw_us.push_back(std::chrono::duration<double>(Clock::now() - raw_start).count() * 1e6);
    if (!raw_saved) return state.SkipWithError("the raw sequence failed");
    raw.maintain();
    state.SetIterationTime(ours);
    ours_us.push_back(ours * 1e6);
  }
  const double ours_p50 = median_of(ours_us);
  const double raw_p50 = median_of(raw_us);
  state.counters["ours_p50_us"] = ours_p50;
  state.counters["raw_p50_us"] = raw_p50;
  state.counters["ratio_p50"] = raw_p50 > 0 ? ours_p50 / raw_p50 : 0;
}
BENCHMARK(BM_PrefsSaveVsRawSequence)->Arg(1024)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
