// Opening and closing the SQLite store: connection settings, the damage check, moving a damaged file
// aside with its -wal and -shm, the in-memory fallback, and the checkpoints at close.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/sqlite/sqlite_kv_store.h"

namespace zentrip {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ival INTEGER, sval TEXT) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, ival, sval FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries(key, type, ival, sval) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(key) DO UPDATE SET "
    "type = excluded.type, ival = excluded.ival, sval = excluded.sval";
// Far more than a player will ever collect; only a bound for the search of a free name.
constexpr int kMaxDamagedCopies = 1000;

// Damage is what a fresh file cures; anything else (permissions, a full disk, a lock) must leave the
// file where it is.
bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool taken(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  // An unreadable name counts as taken: never risk renaming over an earlier copy.
  return ec ? ec != std::errc::no_such_file_or_directory : fs::exists(st);
}

// Junk is caught before SQLite sees it: opening would rewrite the -shm and, at close, fold the -wal into
// the file and delete it, so the copy moved aside would no longer be what was found.
bool has_foreign_header(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  return got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

// The store holds the seed of the analytics id: only the user may read it. SQLite gives the -wal and -shm
// the mode of the database file, so making that one first, 0600, covers all three; files an earlier
// version left open to others are closed.
void make_private(const std::string& db_path) {
  const int fd = ::open(db_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string path = db_path + suffix;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
  }
}

void make_private_dirs(const fs::path& dir) {
  fs::path so_far;
  for (const fs::path& part : dir) {
    so_far /= part;
    ::mkdir(so_far.c_str(), 0700);
  }
}

bool empty_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

}  // namespace

SqliteKvStore::SqliteKvStore(std::string data_dir, const Log& log)
    : path_((fs::path(std::move(data_dir)) / kFileName).string()), log_(log) {
  make_private_dirs(fs::path(path_).parent_path());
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
  const std::string suffixes[] = {"", "-wal", "-shm"};
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string base = path_ + ".damaged-" + std::to_string(n);
    bool free = true;
    for (const std::string& suffix : suffixes) free = free && !taken(base + suffix);
    if (!free) continue;
    std::string companions;
    std::vector<std::string> moved;
    for (const std::string& suffix : suffixes) {
      if (suffix != "" && !taken(path_ + suffix)) continue;
      std::error_code ec;
      fs::rename(path_ + suffix, base + suffix, ec);
      if (!ec) {
        moved.push_back(suffix);
        if (suffix != "") companions += companions.empty() ? " with its " + suffix : " and " + suffix;
        continue;
      }
      // A -wal left next to a fresh store.db would be replayed into it: put the set back as it was found
      // and stay in memory.
      const std::string failure = ec.message();
      for (const std::string& back : moved) fs::rename(base + back, path_ + back, ec);
      log_.error("[Store] " + path_ + " is damaged (" + why + ") but moving " + path_ + suffix + " to " + base +
                 suffix + " failed: " + failure);
      return false;
    }
    log_.error("[Store] " + path_ + " is damaged (" + why + "): moved aside to " + base + companions +
               "; starting a fresh store");
    return true;
  }
  log_.error("[Store] " + path_ + " is damaged (" + why + ") and no free name to move it to is left");
  return false;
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
