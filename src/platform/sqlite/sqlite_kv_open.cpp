// Opening and closing the SQLite store: connection settings, the damage check, moving a damaged file
// aside with its -wal and -shm, the in-memory fallback, and the checkpoints at close.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/sqlite/sqlite_file_care.h"
#include "platform/sqlite/sqlite_kv_store.h"

namespace zentrip {

namespace {

namespace fs = std::filesystem;
using sqlite_files::describe;
using sqlite_files::has_foreign_header;
using sqlite_files::is_damage;
using sqlite_files::make_private;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ival INTEGER, sval TEXT) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, ival, sval FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries(key, type, ival, sval) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(key) DO UPDATE SET "
    "type = excluded.type, ival = excluded.ival, sval = excluded.sval";

bool empty_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}
}  // namespace

SqliteKvStore::SqliteKvStore(std::string data_dir, const Log& log)
    : path_((fs::path(std::move(data_dir)) / kFileName).string()), log_(log) {
  sqlite_files::make_private_dirs(fs::path(path_).parent_path().string());
  std::string why = "not a database file";
  if (!has_foreign_header(path_)) make_private(path_);
  Opened opened = has_foreign_header(path_) ? Opened::Damaged : open_connection(path_, true, why);
  if (opened == Opened::Damaged) {
    close_connection();
    const bool moved = move_damaged_aside(why);
    if (moved) make_private(path_);
    opened = moved ? open_connection(path_, true, why) : Opened::Unavailable;
  }
  if (opened == Opened::Ok) {
    persistent_ = true;
    return;
  }
  close_connection();
  log_.error("[Store] cannot open " + path_ + " (" + why +
             "): entries of this session are kept in memory and will be lost at quit");
  if (open_connection(":memory:", false, why) != Opened::Ok) {
    close_connection();
    log_.error("[Store] even the in-memory store failed (" + why + "): every read returns its default");
  }
}

SqliteKvStore::~SqliteKvStore() { close(); }

SqliteKvStore::Opened SqliteKvStore::open_connection(const std::string& filename, bool on_disk, std::string& why) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(filename.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return Opened::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed its checks, closing must not fold the WAL into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A file we may read but not write would drop every write while showing old values: worse than memory.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the file is read-only";
    return Opened::Unavailable;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Each step that touches the file is where a damaged one shows itself.
  const auto failed = [&](int code) {
    why = describe(db_, code);
    return is_damage(code) ? Opened::Damaged : Opened::Unavailable;
  };
  // A file that is still empty (made by make_private, or a first start) holds nothing a power cut could
  // lose: its switch to WAL and the schema are written unsynced, with the rollback journal in memory. That
  // saves a journal file and six syncs (about 1.5 ms of a first start); the first checkpoint syncs it all,
  // and until then NORMAL would keep nothing from a power cut either.
  const bool fresh = on_disk && empty_file(filename);
  if (fresh) {
    rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
  }
  if (on_disk) {
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    const unsigned char* name = rc == SQLITE_ROW ? sqlite3_column_text(mode, 0) : nullptr;
    const bool wal = name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), "wal") == 0;
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return failed(rc);
    if (!wal) log_.warning("[Store] " + filename + " could not switch to WAL: writes will be slower");
    // NORMAL in WAL mode survives a killed process; only a power cut can lose the last commits.
    // Automatic checkpoints would stall a commit for milliseconds; maintain() does them instead (the
    // WAL hook set below replaces SQLite's own as well).
    rc = sqlite3_exec(db_,
                      fresh ? "PRAGMA wal_autocheckpoint=0" : "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
  }

  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failed(rc);
  if (verdict != "ok") {
    // Its report runs over several lines; the log gets one.
    for (char& c : verdict) c = c == '\n' ? ' ' : c;
    why = "integrity check: " + verdict.substr(0, 200);
    return Opened::Damaged;
  }

  rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  if (fresh) {
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
  }
  const std::pair<const char*, sqlite3_stmt**> statements[] = {{kSelect, &select_},
                                                               {kUpsert, &upsert_},
                                                               {"BEGIN IMMEDIATE", &begin_},
                                                               {"COMMIT", &commit_},
                                                               {"ROLLBACK", &rollback_}};
  for (const auto& [sql, stmt] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) continue;
    why = describe(db_, rc);
    // An entries table of another shape is a file this store cannot use: treat it as damaged too.
    return (rc & 0xff) == SQLITE_ERROR || is_damage(rc) ? Opened::Damaged : Opened::Unavailable;
  }
  sqlite3_wal_hook(db_, &SqliteKvStore::on_wal_commit, this);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Opened::Ok;
}

bool SqliteKvStore::move_damaged_aside(const std::string& why) {
  return sqlite_files::move_damaged_aside(path_, why, log_, "[Store]", "store");
}

void SqliteKvStore::close() {
  if (closed_) return;
  if (group_depth_ > 0) {
    log_.warning("[Store] closed inside a group: committing it");
    group_depth_ = 1;
    end_group();
  }
  if (!pending_.empty() || !unkept_.empty()) {
    if (!retry_pending(kCloseBusyTimeoutMs)) {
      // The last place the values can still be found: the log names every one.
      for (const auto& [key, e] : pending_) {
        log_.error("[Store] the store file stayed locked: '" + key +
                   "' = " + (e.is_int ? std::to_string(e.ival) : "\"" + e.sval + "\"") + " could not be written");
      }
    }
  }
  // Truncating empties the WAL at quit even when another connection keeps SQLite from deleting it.
  if (persistent_) checkpoint(SQLITE_CHECKPOINT_TRUNCATE, "close");
  close_connection();
  closed_ = true;
}

void SqliteKvStore::close_connection() {
  for (sqlite3_stmt** stmt : {&select_, &upsert_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteKvStore::checkpoint(int mode, std::string_view what) {
  int log_pages = 0;
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &log_pages, &copied);
  if (rc != SQLITE_OK) {
    log_.warning("[Store] " + std::string(what) + ": checkpoint failed: " + describe(db_, rc));
    return;
  }
  wal_pages_ = log_pages > 0 ? log_pages : 0;
  wal_backfilled_ = copied > 0 ? copied : 0;
}

int SqliteKvStore::on_wal_commit(void* self, sqlite3*, const char*, int pages) {
  auto* store = static_cast<SqliteKvStore*>(self);
  // A WAL that restarted from its beginning counts from zero again.
  if (pages < store->wal_backfilled_) store->wal_backfilled_ = 0;
  store->wal_pages_ = pages;
  store->wal_unsynced_ = true;
  return SQLITE_OK;
}

}  // namespace zentrip
