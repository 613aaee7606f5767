// The embedded cloud store's searches over big classes: the versus query (rank equality, newest first,
// limit 20) at 10^4, 10^5 and 10^6 profiles, and the 100-player query (limit 2000) at 10^5, each next to
// a bare SQLite select of the same rows (the floor, no JSON). The label holds SQLite's query plan.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/sqlite/sqlite_cloud_store.h"

namespace zentrip {
namespace {

constexpr int kRanks = 40;
constexpr int kBatch = 50'000;
const std::vector<std::string> kKeys = {"name", "rank", "win", "lose", "draw", "data2", "jiki"};

// One store per class size, filled once for the whole run.
struct FilledStore {
  bench::BenchDir dir{"zentrip_cloud_bench"};
  Log log;
  std::unique_ptr<SqliteCloudStore> store;
  sqlite3* bare = nullptr;
  ~FilledStore() { sqlite3_close(bare); }
};

FilledStore& filled(int64_t rows) {
  static std::map<int64_t, std::unique_ptr<FilledStore>> stores;
  auto& slot = stores[rows];
  if (slot) return *slot;
  slot = std::make_unique<FilledStore>();
  SqliteCloudConfig config;
  config.data_dir = slot->dir.path();
  config.wall_ms = [] { return int64_t{1'700'000'000'000}; };
  slot->store = std::make_unique<SqliteCloudStore>(config, slot->log);
  RandomStream rng(rows, 1);
  for (int64_t done = 0; done < rows; done += kBatch) {
    std::vector<CloudLine> lines;
    for (int64_t i = done; i < rows && i < done + kBatch; ++i) {
      const int r = rng.Range(1, kRanks + 1);
      CloudLine l;
      l.class_name = "MainData";
      l.fields = {{"MyID", "0123456789abcdef"},
                  {"coinPP", 0},
                  {"name", "Runwick"},
                  {"rank", r},
                  {"exp", 0},
                  {"data2", rng.Range(3 * r, 5 * r)},
                  {"win", rng.Range(4 * r, 8 * r + 1)},
                  {"lose", 3 * r},
                  {"draw", r},
                  {"jiki", "hh"}};
      l.update_date = 1'600'000'000'000 + rng.Range(0, 1'000'000'000);
      lines.push_back(std::move(l));
    }
    slot->store->add_objects(lines);
  }
  sqlite3_open_v2((slot->dir.path() + "/cloud.db").c_str(), &slot->bare, SQLITE_OPEN_READONLY, nullptr);
  // Mapped like the store's own connection, so the floor differs only in what the store adds.
  sqlite3_exec(slot->bare, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
  return *slot;
}

CloudQuery versus(int rank) {
  CloudQuery q;
  q.class_name = "MainData";
  q.equal_to = {{"rank", rank}};
  q.order_descending = "updateDate";
  q.limit = 20;
  q.keys = kKeys;
  return q;
}

CloudQuery hundred() {
  CloudQuery q;
  q.class_name = "MainData";
  q.order_descending = "updateDate";
  q.limit = 2000;
  q.keys = kKeys;
  return q;
}

// A find as the game makes it, to its delivery: the time is the longest frame it causes (the call with
// that frame's poll, or any later poll while a big find is read a slice a poll).
void run_store(benchmark::State& state, bool versus_query) {
  FilledStore& s = filled(state.range(0));
  SqliteCloudStore& store = *s.store;
  state.SetLabel(store.query_plan(versus_query ? versus(12) : hundred()));
  bench::Samples samples;
  std::size_t found = 0;
  int rank = 0;
  for (auto _ : state) {
    const CloudQuery q = versus_query ? versus(rank++ % kRanks + 1) : hundred();
    bool done = false;
    bench::Clock::time_point start = bench::Clock::now();
    store.find(q, [&](const CloudFindResult& r) {
      found += r.objects.size();
      done = true;
    });
    store.poll();
    double longest = std::chrono::duration<double>(bench::Clock::now() - start).count();
    while (!done) {
      start = bench::Clock::now();
      store.poll();
      longest = std::max(longest, std::chrono::duration<double>(bench::Clock::now() - start).count());
    }
    samples.record(longest, state);
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  samples.report(state);
}

// The same rows straight from SQLite: the cost of the index walk alone.
void run_bare(benchmark::State& state, bool versus_query) {
  FilledStore& s = filled(state.range(0));
  const char* sql = versus_query ? "SELECT id, updateDate, fields FROM objects WHERE class = 'MainData' AND rank = ?1 "
                                   "ORDER BY updateDate DESC, rowid DESC LIMIT 20"
                                 : "SELECT id, updateDate, fields FROM objects WHERE class = 'MainData' "
                                   "ORDER BY updateDate DESC, rowid DESC LIMIT 2000";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s.bare, sql, -1, &stmt, nullptr) != SQLITE_OK) return state.SkipWithError("bare select");
  bench::Samples samples;
  int rank = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const bench::Clock::time_point start = bench::Clock::now();
    if (versus_query) sqlite3_bind_int(stmt, 1, rank++ % kRanks + 1);
    while (sqlite3_step(stmt) == SQLITE_ROW) bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2));
    sqlite3_reset(stmt);
    samples.time(start, state);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(stmt);
  samples.report(state);
}

void BM_CloudVersusQuery(benchmark::State& state) { run_store(state, true); }
void BM_BareVersusSelect(benchmark::State& state) { run_bare(state, true); }
void BM_CloudHundredQuery(benchmark::State& state) { run_store(state, false); }
void BM_BareHundredSelect(benchmark::State& state) { run_bare(state, false); }

BENCHMARK(BM_CloudVersusQuery)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVersusSelect)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudHundredQuery)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareHundredSelect)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip
