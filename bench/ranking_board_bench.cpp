// The embedded ranking board over 10^6 scores: a board view (top 10 and the player's place from the
// value counts) next to the same place counted over the rows, the way a board without counts would.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/sqlite/sqlite_ranking_board.h"

namespace zentrip {
namespace {

constexpr int kBoard = 2;  // the widest range: 0..99999
constexpr int kBatch = 100'000;

// The board is declared last, so it is destroyed first, while the folder and the log it was built
// with still exist.
struct FilledBoard {
  bench::BenchDir dir{"zentrip_board_bench"};
  Log log;
  std::unique_ptr<SqliteRankingBoard> board;
};

// Builds the board for a row count on the first call and hands the same one to every later caller,
// so the benchmarks share one fill and also see each other's writes. The reference stays valid
// because the static map keeps its entries.
FilledBoard& filled(int64_t rows) {
  static std::map<int64_t, std::unique_ptr<FilledBoard>> boards;
  auto& slot = boards[rows];
  if (slot) return *slot;
  slot = std::make_unique<FilledBoard>();
  slot->board = std::make_unique<SqliteRankingBoard>(SqliteBoardConfig{slot->dir.path(), nullptr, "", 1}, slot->log);
  // Seeded by the row count, so a given size draws from the same seed in each run.
  RandomStream rng(static_cast<uint64_t>(rows), 1);
  for (int64_t done = 0; done < rows; done += kBatch) {
    std::vector<std::pair<std::string, int32_t>> players;
    // The second bound cuts the last batch short when rows is no multiple of kBatch; 1,000,000
    // rows make ten full batches.
    for (int64_t i = done; i < rows && i < done + kBatch; ++i)
      players.emplace_back("p" + std::to_string(i), rng.Range(0, 100'000));
    slot->board->add_rows(kBoard, players);
  }
  // The player's own row sits mid-range, so a place lookup has many scores on either side.
  slot->board->send_now(kBoard, 50'000, "Me", SqliteRankingBoard::kSelf);
  return *slot;
}

void BM_BoardView(benchmark::State& state) {
  SqliteRankingBoard& b = *filled(state.range(0)).board;
  bench::Samples samples;
  int64_t places = 0;
  for (auto _ : state) {
    const bench::Clock::time_point start = bench::Clock::now();
    const BoardView v = b.view_now(kBoard, 10);
    samples.time(start, state);
    places += v.own ? v.own->place : 0;
  }
  benchmark::DoNotOptimize(places);
  samples.report(state);
}

void BM_BoardPlaceByScan(benchmark::State& state) {
  SqliteRankingBoard& b = *filled(state.range(0)).board;
  bench::Samples samples;
  int64_t places = 0;
  for (auto _ : state) {
    const bench::Clock::time_point start = bench::Clock::now();
    // The value filled() sent for the player.
    places += b.place_by_scan(kBoard, 50'000);
    samples.time(start, state);
  }
  benchmark::DoNotOptimize(places);
  samples.report(state);
}

void BM_BoardSend(benchmark::State& state) {
  SqliteRankingBoard& b = *filled(state.range(0)).board;
  bench::Samples samples;
  // One above the value filled() sent; 2000 iterations end at 52,000, still inside the board's
  // range.
  int32_t value = 50'001;
  for (auto _ : state) {
    const bench::Clock::time_point start = bench::Clock::now();
    // Each send beats the last, so every one writes the row and both counts.
    benchmark::DoNotOptimize(b.send_now(kBoard, value++, "Me", SqliteRankingBoard::kSelf));
    samples.time(start, state);
  }
  samples.report(state);
}

BENCHMARK(BM_BoardView)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardPlaceByScan)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Registered last because its sends raise the player's value on the shared board.
BENCHMARK(BM_BoardSend)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace zentrip
