// Opening the embedded cloud store: a new file is built under a temporary name (seeded, or filled from a
// fixture) and renamed into place, so a run killed half-way seeds again; a damaged file is moved aside.
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/sqlite/sqlite_cloud_store.h"
#include "platform/sqlite/sqlite_file_care.h"

namespace zentrip {

namespace {

namespace fs = std::filesystem;
using sqlite_files::describe;

// Rows keep the fields as JSON; rank and the update date are columns so the searches ride an index.
// The rowid breaks ties of the update date (the later write first).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS objects(class TEXT NOT NULL, id TEXT NOT NULL, owner TEXT NOT NULL, "
    "updateDate INTEGER NOT NULL, rank INTEGER, fields TEXT NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS objects_id ON objects(class, id);"
    "CREATE INDEX IF NOT EXISTS objects_rank_date ON objects(class, rank, updateDate);"
    "CREATE INDEX IF NOT EXISTS objects_date ON objects(class, updateDate);"
    "CREATE INDEX IF NOT EXISTS objects_owner ON objects(class, owner);";
constexpr const char* kInsert =
    "INSERT INTO objects(class, id, owner, updateDate, rank, fields) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT(class, id) DO UPDATE SET owner = excluded.owner, updateDate = excluded.updateDate, "
    "rank = excluded.rank, fields = excluded.fields";
constexpr int kOwnerTagLength = 16;
// Enough of a bad file's complaints to find the line; the rest are counted.
constexpr std::size_t kProblemsLogged = 5;

bool exec(sqlite3* db, const char* sql, std::string& why) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  why = describe(db, rc);
  return false;
}

void log_problems(const Log& log, const std::string& source, const std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < problems.size() && i < kProblemsLogged; ++i)
    log.warning("[Cloud] " + source + ", " + problems[i] + ": skipped");
  if (problems.size() > kProblemsLogged)
    log.warning("[Cloud] " + source + ": " + std::to_string(problems.size() - kProblemsLogged) + " more lines skipped");
}

void remove_companions(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

}  // namespace

bool SqliteCloudStore::open() {
  if (!ensure_open()) return false;
  const char* file = sqlite3_db_filename(db_, "main");
  return file != nullptr && file[0] != '\0';
}

bool SqliteCloudStore::ensure_open() {
  if (opened_) return db_ != nullptr;
  opened_ = true;
  // The clock joins the seed, so ids drawn in a later session never retrace an earlier one's; headless
  // runs simulate the clock and stay exact.
  ids_ = Pcg32(config_.id_seed ^ (static_cast<uint64_t>(now()) * 0x9e3779b97f4a7c15ULL), kIdStream);
  sqlite_files::make_private_dirs(config_.data_dir);
  std::string why;
  std::error_code ec;
  const bool fixture = !config_.fixture_path.empty();
  // Only a file that was never there is seeded: a store the player or a fixture brought, even an empty
  // one, keeps exactly what it holds.
  if (fixture || !fs::exists(path_, ec)) {
    const std::vector<CloudLine> lines = fixture ? fixture_lines() : seed_lines();
    if (!build_file(path_, lines, why)) log_.error("[Cloud] cannot make " + path_ + ": " + why);
  }
  bool damaged = false;
  if (open_file(why, damaged)) return true;
  close_connection();
  if (damaged && sqlite_files::move_damaged_aside(path_, why, log_, "[Cloud]", "store")) {
    if (build_file(path_, seed_lines(), why) && open_file(why, damaged)) return true;
    close_connection();
  }
  log_.error("[Cloud] cannot open " + path_ + " (" + why +
             "): this session's cloud objects are kept in memory and lost at quit");
  if (sqlite3_open(":memory:", &db_) == SQLITE_OK && prepare_schema(db_, why) &&
      insert_lines(db_, fixture ? fixture_lines() : seed_lines(), now(), why))
    return true;
  log_.error("[Cloud] even the in-memory store failed (" + why + "): every request fails");
  close_connection();
  return false;
}

bool SqliteCloudStore::open_file(std::string& why, bool& damaged) {
  damaged = false;
  if (sqlite_files::has_foreign_header(path_)) {
    why = "not a database file";
    damaged = true;
    return false;
  }
  sqlite_files::make_private(path_);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed its checks, closing must not fold the WAL into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, 100);
  const auto failed = [&] {
    damaged = sqlite_files::is_damage(sqlite3_extended_errcode(db_));
    return false;
  };
  // NORMAL in WAL mode survives a killed process; saves are rare, so SQLite's own checkpoints do.
  if (!exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", why)) return failed();
  // A 100-player search reads 2000 rows scattered over the file: mapped pages spare a read call each.
  if (!exec(db_, "PRAGMA mmap_size=268435456", why)) return failed();
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool ok = verdict != nullptr && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  std::string report = verdict != nullptr ? reinterpret_cast<const char*>(verdict) : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) {
    why = describe(db_, rc);
    return failed();
  }
  if (!ok) {
    for (char& c : report) c = c == '\n' ? ' ' : c;
    why = "integrity check: " + report.substr(0, 200);
    damaged = true;
    return false;
  }
  if (!prepare_schema(db_, why) || statement(kInsert) == nullptr) {
    // Tables of another shape are a file this store cannot use: damaged as well.
    const int code = sqlite3_extended_errcode(db_);
    damaged = (code & 0xff) == SQLITE_ERROR || sqlite_files::is_damage(code);
    why = describe(db_, code);
    return false;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

bool SqliteCloudStore::prepare_schema(sqlite3* db, std::string& why) {
  if (!exec(db, kSchema, why)) return false;
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'owner'", -1, &read, nullptr) != SQLITE_OK) {
    why = describe(db, sqlite3_errcode(db));
    return false;
  }
  const bool found = sqlite3_step(read) == SQLITE_ROW;
  if (found) owner_ = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
  sqlite3_finalize(read);
  if (found && !owner_.empty()) return true;
  // The tag marks the objects this installation made; it never leaves the file.
  owner_ = draw_id(kOwnerTagLength);
  const std::string insert = "INSERT OR REPLACE INTO meta(key, value) VALUES('owner', '" + owner_ + "')";
  return exec(db, insert.c_str(), why);
}

bool SqliteCloudStore::build_file(const std::string& target, const std::vector<CloudLine>& lines, std::string& why) {
  const std::string temp = target + ".new";
  std::error_code ec;
  fs::remove(temp, ec);
  remove_companions(temp);
  sqlite_files::make_private(temp);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (!ok) why = describe(db, sqlite3_errcode(db));
  // One commit, one sync: a file cut short by a crash never gets its real name.
  ok = ok && exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=FULL", why) && prepare_schema(db, why) &&
       insert_lines(db, lines, now(), why) && exec(db, "PRAGMA journal_mode=WAL", why);
  if (sqlite3_close(db) != SQLITE_OK && ok) {
    why = "closing the new file failed";
    ok = false;
  }
  if (ok) {
    // A -wal of the file being replaced would be replayed into the new one.
    remove_companions(target);
    fs::rename(temp, target, ec);
    if (ec) why = "renaming " + temp + ": " + ec.message();
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

bool SqliteCloudStore::insert_lines(sqlite3* db, const std::vector<CloudLine>& lines, int64_t now, std::string& why) {
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
    why = describe(db, sqlite3_errcode(db));
    return false;
  }
  bool ok = exec(db, "BEGIN IMMEDIATE", why);
  for (std::size_t i = 0; ok && i < lines.size(); ++i) {
    const CloudLine& line = lines[i];
    const std::string id = line.id.empty() ? draw_id(kIdLength) : line.id;
    const std::string fields = line.fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto rank = line.fields.find("rank");
    sqlite3_bind_text(insert, 1, line.class_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, line.own ? owner_.c_str() : "", -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, line.update_date ? *line.update_date : now - line.age_ms);
    if (rank != line.fields.end() && rank->is_number_integer()) {
      sqlite3_bind_int64(insert, 5, rank->get<int64_t>());
    } else {
      sqlite3_bind_null(insert, 5);
    }
    sqlite3_bind_text(insert, 6, fields.c_str(), static_cast<int>(fields.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    if (!ok) why = describe(db, sqlite3_errcode(db));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (ok) return exec(db, "COMMIT", why);
  std::string ignored;
  exec(db, "ROLLBACK", ignored);
  return false;
}

bool SqliteCloudStore::add_objects(const std::vector<CloudLine>& lines) {
  settle();
  std::string why;
  if (!ensure_open()) return false;
  if (insert_lines(db_, lines, now(), why)) return true;
  log_.error("[Cloud] adding " + std::to_string(lines.size()) + " objects failed: " + why);
  return false;
}

std::vector<CloudLine> SqliteCloudStore::seed_lines() {
  if (config_.seed_source == nullptr) return {};
  const auto bytes = config_.seed_source->read(config_.seed_resource);
  if (!bytes) {
    log_.warning("[Cloud] the package has no rival profiles (" + config_.seed_resource + "): the store starts empty");
    return {};
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  CloudLines parsed = parse_cloud_lines(text);
  log_problems(log_, config_.seed_resource, parsed.problems);
  log_.info("[Cloud] a new store starts with " + std::to_string(parsed.lines.size()) + " rival profiles");
  return std::move(parsed.lines);
}

std::vector<CloudLine> SqliteCloudStore::fixture_lines() {
  std::ifstream in(config_.fixture_path, std::ios::binary);
  if (!in) {
    log_.error("[Cloud] cannot read the fixture " + config_.fixture_path + ": the store starts empty");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  CloudLines parsed = parse_cloud_lines(text.str());
  log_problems(log_, config_.fixture_path, parsed.problems);
  return std::move(parsed.lines);
}

void SqliteCloudStore::close_connection() {
  stop_stepping();
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace zentrip
