// The key-value store's write cost: set_int through SqliteKvStore next to a bare SQLite upsert on the
// same table in WAL + synchronous=NORMAL (the floor), and the time of a passive checkpoint after N writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "engine/log.h"
#include "platform/sqlite/sqlite_kv_store.h"

namespace zentrip {
namespace {

using Clock = std::chrono::steady_clock;

// The few keys the game rewrites most (score, coins, experience...) share one page, as here.
constexpr int kKeys = 64;

std::vector<std::string> bench_keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("bench.key." + std::to_string(i));
  return keys;
}

// A bare connection on the store's table shape, set up the way the store sets its own.
class BareDb {
 public:
  BareDb(const std::string& dir, bool auto_checkpoint) {
    if (sqlite3_open((dir + "/bare.db").c_str(), &db_) != SQLITE_OK) return;
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (!auto_checkpoint) sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "ival INTEGER, sval TEXT) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO entries(key, type, ival, sval) VALUES(?1, 1, ?2, NULL) ON CONFLICT(key) "
                       "DO UPDATE SET type = excluded.type, ival = excluded.ival, sval = excluded.sval",
                       -1, &upsert_, nullptr);
  }
  ~BareDb() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  BareDb(const BareDb&) = delete;
  BareDb& operator=(const BareDb&) = delete;

  bool ok() const { return upsert_ != nullptr; }
  void upsert(const std::string& key, int32_t value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), nullptr);
    sqlite3_bind_int(upsert_, 2, value);
    sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
  }
  // Returns the WAL pages it found.
  int checkpoint() {
    int log_pages = 0;
    int copied = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_pages, &copied);
    return log_pages;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// The store as the game drives it: a write, then maintain() when the frame has room (not timed).
void BM_StoreSetInt(benchmark::State& state) {
  bench::BenchDir dir("zentrip_kv_bench");
  Log log;
  SqliteKvStore store(dir.path(), log);
  if (!store.persistent()) return state.SkipWithError("the store did not open");
  const std::vector<std::string> keys = bench_keys();
  bench::Samples samples;
  int32_t n = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    store.set_int(keys[static_cast<size_t>(n % kKeys)], n);
    samples.time(start, state);
    store.maintain();
    ++n;
  }
  samples.report(state);
}
BENCHMARK(BM_StoreSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor. /0: checkpoints outside the timed write, as the store does them; /1: SQLite's automatic
// checkpoint at 1,000 pages, which lands inside a write.
void BM_BareUpsert(benchmark::State& state) {
  const bool auto_checkpoint = state.range(0) != 0;
  bench::BenchDir dir("zentrip_kv_bench");
  BareDb db(dir.path(), auto_checkpoint);
  if (!db.ok()) return state.SkipWithError("the bare database did not open");
  const std::vector<std::string> keys = bench_keys();
  bench::Samples samples;
  int32_t n = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    db.upsert(keys[static_cast<size_t>(n % kKeys)], n);
    samples.time(start, state);
    if (!auto_checkpoint && ++n % SqliteKvStore::kCheckpointPages == 0) db.checkpoint();
    if (auto_checkpoint) ++n;
  }
  samples.report(state);
}
BENCHMARK(BM_BareUpsert)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A passive checkpoint after N single-entry commits (N is the argument); the writes are not timed.
void BM_PassiveCheckpoint(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  bench::BenchDir dir("zentrip_kv_bench");
  BareDb db(dir.path(), false);
  if (!db.ok()) return state.SkipWithError("the bare database did not open");
  const std::vector<std::string> keys = bench_keys();
  bench::Samples samples;
  int pages = 0;
  int32_t n = 0;
  for (auto _ : state) {
    // Values always change: SQLite writes nothing for an update that leaves the row as it was.
    for (int i = 0; i < writes; ++i, ++n) db.upsert(keys[static_cast<size_t>(n % kKeys)], n);
    const Clock::time_point start = Clock::now();
    pages = db.checkpoint();
    samples.time(start, state);
  }
  samples.report(state);
  state.counters["wal_pages"] = pages;
}
BENCHMARK(BM_PassiveCheckpoint)
    ->Arg(16)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The game's explicit flush after N writes: FULL around a passive checkpoint, through the store.
void BM_StoreFlush(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  bench::BenchDir dir("zentrip_kv_bench");
  Log log;
  SqliteKvStore store(dir.path(), log);
  if (!store.persistent()) return state.SkipWithError("the store did not open");
  const std::vector<std::string> keys = bench_keys();
  bench::Samples samples;
  int32_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < writes; ++i, ++n) store.set_int(keys[static_cast<size_t>(n % kKeys)], n);
    const Clock::time_point start = Clock::now();
    store.flush();
    samples.time(start, state);
  }
  samples.report(state);
}
BENCHMARK(BM_StoreFlush)->Arg(16)->Arg(256)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip
