// The embedded boards: the file, its seed from the rival profiles, sends and views.
#include "platform/sqlite/sqlite_ranking_board.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/sqlite/cloud_lines.h"

namespace zentrip {

namespace {

namespace fs = std::filesystem;

// Equal values keep the order they arrived in: a better send takes a new rowid.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rows(board INTEGER NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL, "
    "value INTEGER NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS rows_player ON rows(board, player);"
    "CREATE INDEX IF NOT EXISTS rows_value ON rows(board, value DESC);"
    "CREATE TABLE IF NOT EXISTS counts(board INTEGER NOT NULL, value INTEGER NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY(board, value)) WITHOUT ROWID;";

// 32-bit FNV-1a. Unlike std::hash, its result is fixed by the algorithm, so a profile id hashes
// the same on every platform and run. Overflow of the unsigned product wraps, and reading unsigned
// char keeps bytes above 127 from being sign-extended.
uint32_t fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The board must have a range, since the result of board_range() is used unchecked. Taking 64 bits
// lets callers add first and narrow only after the clamp.
int32_t clamp_to(int board, int64_t v) {
  const auto r = board_range(board);
  return static_cast<int32_t>(std::clamp<int64_t>(v, r->low, r->high));
}

// One use of a prepared statement that it does not own: reset on entry, then reset and unbound on
// exit. In a chained call such as Statement(s).bind(1, x).done() the temporary lives to the end of
// the full expression, so the reset comes after the step.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) { sqlite3_reset(s_); }
  ~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Statement& bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool row() { return sqlite3_step(s_) == SQLITE_ROW; }
  bool done() { return sqlite3_step(s_) == SQLITE_DONE; }
  int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }
  std::string text(int col) const {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form. NULL
    // reads as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }

 private:
  sqlite3_stmt* s_;
};

}  // namespace

// Different bits of one hash spread a profile over the boards. Before clamping, a hash of 74565
// and 30 wins give board 0 30 + 5 + 15 = 50, board 2 291 % 12 = 3 and board 3 18 % 151 = 18. Wins
// above 200 count as 200, and board 4 takes the rank itself.
SeedRow seed_row_for_profile(const std::string& id, const std::string& name, int32_t rank, int32_t win) {
  const uint32_t h = fnv1a(id);
  SeedRow r{id, name, {}};
  r.values[0] = clamp_to(0, std::min<int64_t>(win, 200) + 5 + h % 150);
  r.values[2] = clamp_to(2, (h >> 8) % 12);
  r.values[3] = clamp_to(3, (h >> 12) % 151);
  r.values[4] = clamp_to(4, rank);
  return r;
}

SqliteRankingBoard::SqliteRankingBoard(SqliteBoardConfig config, const Log& log)
    : config_(std::move(config)), log_(log) {
  // Each known board gets its counter here, before the file is opened; load_counts() fills only
  // the boards it finds in this map.
  for (const BoardRange& r : kBoardRanges) counts_.emplace(r.board, BoardCounts(r.low, r.high));
}

SqliteRankingBoard::~SqliteRankingBoard() {
  // Statements go before the connection, because sqlite3_close() refuses to close while one is
  // outstanding. Finalizing a null statement does nothing, so a store that was never opened passes
  // through too.
  for (sqlite3_stmt* s : {get_row_, put_row_, add_count_, top_, scan_, rename_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

bool SqliteRankingBoard::open() {
  if (!ensure_open()) return false;
  // SQLite gives no file name for an in-memory database, so this is false there even though the
  // boards work.
  const char* file = sqlite3_db_filename(db_, "main");
  return file != nullptr && file[0] != '\0';
}

bool SqliteRankingBoard::ensure_open() {
  // One attempt per object: after a failure db_ stays null and later calls return false without
  // trying again.
  if (opened_) return db_ != nullptr;
  opened_ = true;
  std::string path;
  bool fresh = true;
  if (!config_.data_dir.empty()) {
    path = (fs::path(config_.data_dir) / kFileName).string();
    std::error_code ec;
    // Checked before opening, because SQLITE_OPEN_CREATE would make the file and hide that it was
    // new.
    fresh = !fs::exists(path, ec);
  }
  // Opening alone may not notice a damaged file, as SQLite reads it lazily; prepare() makes it do
  // so. A failed open can still leave a handle, which supplies the message and must then be
  // closed.
  const auto try_open = [&](const std::string& p) {
    if (sqlite3_open_v2(p.empty() ? ":memory:" : p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) == SQLITE_OK &&
        prepare())
      return true;
    log_.warning("[Board] " + (p.empty() ? std::string("in memory") : p) + ": " +
                 (db_ ? sqlite3_errmsg(db_) : "cannot open"));
    for (sqlite3_stmt*& s : {std::ref(get_row_), std::ref(put_row_), std::ref(add_count_), std::ref(top_),
                             std::ref(scan_), std::ref(rename_)}) {
      sqlite3_finalize(s);
      // Nulling the members lets the next try and the destructor finalize them again without
      // touching a freed statement.
      s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  };
  if (!try_open(path) && !path.empty()) {
    // A damaged file is kept beside a fresh one; a folder we cannot write leaves the boards in memory.
    std::error_code ec;
    fs::rename(path, path + ".damaged", ec);
    log_.warning("[Board] " + path + " moved aside: a fresh board file is made");
    fresh = true;
    // If the second try fails as well, the empty path selects ":memory:". fresh is already true,
    // so those boards are seeded like a new file.
    if (!try_open(path)) {
      path.clear();
      try_open(path);
    }
  }
  if (!db_) return false;
  // Seeding writes counts to the database only, so loading must follow it; in the other order a
  // new board would show places from empty counters.
  if (fresh) seed();
  load_counts();
  return true;
}

bool SqliteRankingBoard::prepare() {
  // The tables must exist before the statements below are prepared, since SQLite resolves their
  // names at that point.
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  // put_row_ moves an updated row to the highest rowid, and top_ breaks ties by rowid. With A at
  // 50 in row 1 and B at 70 in row 2, A sending 70 becomes row 3 and is listed after B. add_count_
  // adds its number to the stored one, so -1 takes a player off a value.
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_row_, "SELECT value FROM rows WHERE board = ?1 AND player = ?2"},
      {&put_row_,
       "INSERT INTO rows(board, player, name, value) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(board, player) DO UPDATE "
       "SET name = excluded.name, value = excluded.value, rowid = (SELECT MAX(rowid) + 1 FROM rows)"},
      {&add_count_,
       "INSERT INTO counts(board, value, n) VALUES(?1, ?2, ?3) ON CONFLICT(board, value) DO UPDATE SET n = n + "
       "excluded.n"},
      {&top_, "SELECT name, value FROM rows WHERE board = ?1 ORDER BY value DESC, rowid LIMIT ?2"},
      {&scan_, "SELECT COUNT(*) FROM rows WHERE board = ?1 AND value > ?2"},
      {&rename_, "UPDATE rows SET name = ?3 WHERE board = ?1 AND player = ?2 AND name <> ?3"},
  };
  for (const auto& [stmt, sql] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

void SqliteRankingBoard::load_counts() {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT board, value, n FROM counts", -1, &s, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto it = counts_.find(sqlite3_column_int(s, 0));
    if (it != counts_.end()) it->second.add(sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2));
  }
  sqlite3_finalize(s);
}

void SqliteRankingBoard::seed() {
  if (config_.seed_source == nullptr) return;
  const auto bytes = config_.seed_source->read(config_.seed_resource);
  if (!bytes) {
    log_.warning("[Board] the package has no rival profiles (" + config_.seed_resource + "): the boards start empty");
    return;
  }
  const CloudLines lines =
      parse_cloud_lines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  std::map<int, std::vector<std::pair<std::string, int32_t>>> boards;
  std::map<std::string, std::string> names;
  for (const CloudLine& l : lines.lines) {
    const auto& f = l.fields;
    // A missing or wrongly typed field becomes an empty string or 0, so an incomplete profile
    // still gets its rows.
    const auto str = [&f](const char* k) { return f.contains(k) && f[k].is_string() ? f[k].get<std::string>() : ""; };
    const auto num = [&f](const char* k) {
      return f.contains(k) && f[k].is_number_integer() ? f[k].get<int32_t>() : 0;
    };
    const std::string id = str("MyID");
    // A profile without an id has no key, and one using kSelf would take the player's own row.
    if (id.empty() || id == kSelf) continue;
    const SeedRow row = seed_row_for_profile(id, str("name"), num("rank"), num("win"));
    names[id] = row.name;
    for (const auto& [board, value] : row.values) boards[board].emplace_back(id, value);
  }
  // One transaction spares a commit per insert. Within a board the profiles go in by their order
  // in the resource, which also settles ties between them.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& [board, players] : boards) {
    for (const auto& [id, value] : players) {
      Statement(put_row_).bind(1, board).bind(2, id).bind(3, names[id]).bind(4, value).done();
      Statement(add_count_).bind(1, board).bind(2, value).bind(3, 1).done();
    }
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

bool SqliteRankingBoard::add_rows(int board, const std::vector<std::pair<std::string, int32_t>>& players) {
  if (!ensure_open() || !board_range(board)) return false;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  // Counts are gathered per value, so accepted values 10, 10 and 12 need two count writes: +2 for
  // 10 and +1 for 12.
  std::map<int32_t, int64_t> added;
  for (const auto& [id, value] : players) {
    if (!board_accepts(board, value)) continue;
    Statement(put_row_).bind(1, board).bind(2, id).bind(3, id).bind(4, value).done();
    ++added[value];
  }
  for (const auto& [value, n] : added) Statement(add_count_).bind(1, board).bind(2, value).bind(3, n).done();
  const bool ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    for (const auto& [value, n] : added) counts_[board].add(value, n);
  }
  return ok;
}

// Reads only the counters in memory, so view_now() can ask for each listed row without another
// query. 0 means an unknown board, as real places start at 1.
int64_t SqliteRankingBoard::place_of(int board, int32_t value) const {
  const auto it = counts_.find(board);
  return it == counts_.end() ? 0 : 1 + it->second.better_than(value);
}

BoardSendResult SqliteRankingBoard::send_now(int board, int32_t value, const std::string& name,
                                             std::string_view player) {
  BoardSendResult r;
  if (!board_accepts(board, value)) {
    r.error = "board " + std::to_string(board) + " takes no value " + std::to_string(value);
    return r;
  }
  if (!ensure_open()) {
    r.error = "the boards are not available";
    return r;
  }
  std::optional<int32_t> old;
  {
    Statement get(get_row_);
    get.bind(1, board).bind(2, player);
    if (get.row()) old = static_cast<int32_t>(get.integer(0));
  }
  r.ok = true;
  if (old && *old >= value) {
    // The row keeps its value but shows the name the player goes by now.
    if (!Statement(rename_).bind(1, board).bind(2, player).bind(3, name).done()) {
      r.ok = false;
      r.error = std::string("the board could not be written: ") + sqlite3_errmsg(db_);
    }
    r.best = *old;
    return r;
  }
  // The row and its counts change together, or not at all.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  bool ok = Statement(put_row_).bind(1, board).bind(2, player).bind(3, name).bind(4, value).done();
  if (old) ok = ok && Statement(add_count_).bind(1, board).bind(2, *old).bind(3, -1).done();
  ok = ok && Statement(add_count_).bind(1, board).bind(2, value).bind(3, 1).done();
  if (!ok || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    r.ok = false;
    r.error = std::string("the board could not be written: ") + sqlite3_errmsg(db_);
    return r;
  }
  if (old) counts_[board].add(*old, -1);
  counts_[board].add(value, 1);
  r.best = value;
  return r;
}

BoardView SqliteRankingBoard::view_now(int board, int top) {
  BoardView v;
  v.board = board;
  if (!board_range(board)) {
    v.error = "there is no board " + std::to_string(board);
    return v;
  }
  if (!ensure_open()) {
    v.error = "the boards are not available";
    return v;
  }
  {
    Statement q(top_);
    q.bind(1, board).bind(2, std::max(top, 0));
    while (q.row()) {
      const auto value = static_cast<int32_t>(q.integer(1));
      v.top.push_back({q.text(0), value, static_cast<int>(place_of(board, value))});
    }
  }
  {
    Statement get(get_row_);
    get.bind(1, board).bind(2, kSelf);
    if (get.row()) {
      const auto value = static_cast<int32_t>(get.integer(0));
      v.own = BoardRow{"", value, static_cast<int>(place_of(board, value))};
    }
  }
  v.rows = counts_[board].total();
  v.ok = true;
  return v;
}

int64_t SqliteRankingBoard::place_by_scan(int board, int32_t value) {
  if (!ensure_open()) return 0;
  Statement q(scan_);
  q.bind(1, board).bind(2, value);
  return q.row() ? 1 + q.integer(0) : 0;
}

RankingBoard::Id SqliteRankingBoard::send(int board, int32_t value, const std::string& name,
                                          std::function<void(const BoardSendResult&)> done) {
  const Id id = next_id_++;
  BoardSendResult r = send_now(board, value, name, kSelf);
  pending_.push_back({id, std::max(config_.delay_polls, 1), [done = std::move(done), r] {
                        if (done) done(r);
                      }});
  return id;
}

RankingBoard::Id SqliteRankingBoard::view(int board, int top, std::function<void(const BoardView&)> done) {
  const Id id = next_id_++;
  BoardView v = view_now(board, top);
  pending_.push_back({id, std::max(config_.delay_polls, 1), [done = std::move(done), v = std::move(v)] {
                        if (done) done(v);
                      }});
  return id;
}

void SqliteRankingBoard::cancel(Id id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void SqliteRankingBoard::poll() {
  std::vector<std::function<void()>> ready;
  for (Pending& p : pending_) {
    if (--p.polls_left <= 0) ready.push_back(std::move(p.deliver));
  }
  std::erase_if(pending_, [](const Pending& p) { return p.polls_left <= 0; });
  for (auto& f : ready) f();
}

}  // namespace zentrip
