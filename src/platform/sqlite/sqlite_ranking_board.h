// The embedded ranking boards: boards.db in the data directory, one row per player with the best value,
// and per board a value→count table that gives a place without a scan. A new file is seeded from the
// shipped rival profiles, so the boards have other players on a machine with no server.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/ranking_board.h"
#include "platform/sqlite/board_counts.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zentrip {

struct SqliteBoardConfig {
  std::string data_dir;  // empty: the boards live in memory for the session
  ResourceSource* seed_source = nullptr;
  std::string seed_resource = "Cloud/rivals";
  // Polls between a call and its completion; at least 1, so nothing completes inside the call.
  int delay_polls = 1;
};

// One rival profile's values on the four boards, derived from its fields alone (the same profile
// always lands on the same rows).
struct SeedRow {
  std::string player;
  std::string name;
  std::map<int, int32_t> values;  // board → value
};
SeedRow seed_row_for_profile(const std::string& id, const std::string& name, int32_t rank, int32_t win);

class SqliteRankingBoard final : public RankingBoard {
 public:
  static constexpr std::string_view kFileName = "boards.db";
  // The player's own rows; rival rows are keyed by their profile id, which never takes this form.
  static constexpr std::string_view kSelf = "~self";

  SqliteRankingBoard(SqliteBoardConfig config, const Log& log);
  ~SqliteRankingBoard() override;
  SqliteRankingBoard(const SqliteRankingBoard&) = delete;
  SqliteRankingBoard& operator=(const SqliteRankingBoard&) = delete;

  Id send(int board, int32_t value, const std::string& name, std::function<void(const BoardSendResult&)> done) override;
  Id view(int board, int top, std::function<void(const BoardView&)> done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return pending_.size(); }

  // Opens (and on first use seeds) the file now; false when the boards live in memory.
  bool open();
  // Rows of other players written in one transaction (the seed; benchmarks fill big boards).
  bool add_rows(int board, const std::vector<std::pair<std::string, int32_t>>& players);
  // The work of send() and view(), done at once (benchmarks time these).
  BoardSendResult send_now(int board, int32_t value, const std::string& name, std::string_view player);
  BoardView view_now(int board, int top);
  // The same place counted over the rows, as a board without the counts would (the benchmark's baseline).
  int64_t place_by_scan(int board, int32_t value);

 private:
  bool ensure_open();
  bool prepare();
  void load_counts();
  void seed();
  int64_t place_of(int board, int32_t value) const;

  SqliteBoardConfig config_;
  const Log& log_;
  bool opened_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_row_ = nullptr;
  sqlite3_stmt* put_row_ = nullptr;
  sqlite3_stmt* add_count_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  sqlite3_stmt* rename_ = nullptr;
  std::map<int, BoardCounts> counts_;
  struct Pending {
    Id id;
    int polls_left;
    std::function<void()> deliver;
  };
  std::deque<Pending> pending_;
  Id next_id_ = 1;
};

}  // namespace zentrip
