// The SQLite store's reads, writes and groups: one upsert per write, committed at once unless a group
// is open; typed reads that fall back to the default (warning once per key, the row kept aside) on the
// wrong type; writes that meet a locked file kept in memory and retried.
#include "platform/sqlite/sqlite_kv_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>

namespace zentrip {

namespace {

// The `type` column.
constexpr int kIntEntry = 1;
constexpr int kStringEntry = 2;

// Bound text is only read while the statement runs, so SQLite need not copy it.
const sqlite3_destructor_type kNoCopy = nullptr;

// Statements are reset as soon as their row has been read, so no read lock outlives the call.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

bool is_busy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would store as NULL rather than "".
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(stmt, index, data, text.size(), kNoCopy, SQLITE_UTF8);
}

}  // namespace

SqliteKvStore::Found SqliteKvStore::find(std::string_view key, int wanted_type, std::string_view what) {
  int rc = bind_text(select_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return Found::Missing;
  if (rc != SQLITE_ROW) {
    report(what, key);
    return Found::Failed;
  }
  const int type = sqlite3_column_int(select_, 0);
  const int value_column = wanted_type == kIntEntry ? 1 : 2;
  const int stored_as = wanted_type == kIntEntry ? SQLITE_INTEGER : SQLITE_TEXT;
  if (type == kIntEntry || type == kStringEntry) {
    if (type != wanted_type) return Found::OtherType;
    return sqlite3_column_type(select_, value_column) == stored_as ? Found::Match : Found::Malformed;
  }
  return Found::Malformed;
}

const KvEntry* SqliteKvStore::pending_entry(std::string_view key) const {
  const auto it = pending_.find(key);
  return it == pending_.end() ? nullptr : &it->second;
}

int32_t SqliteKvStore::get_int(std::string_view key, int32_t def) {
  if (const KvEntry* p = pending_entry(key)) return p->is_int ? p->ival : def;
  if (select_ == nullptr) return def;
  ResetOnExit reset(select_);
  Found found = find(key, kIntEntry, "get_int");
  if (found == Found::Match) {
    const sqlite3_int64 value = sqlite3_column_int64(select_, 1);
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(value);
    }
    found = Found::Malformed;
  }
  warn_mismatch(key, found, "an int");
  return def;
}

std::string SqliteKvStore::get_string(std::string_view key, std::string_view def) {
  if (const KvEntry* p = pending_entry(key)) return p->is_int ? std::string(def) : p->sval;
  if (select_ == nullptr) return std::string(def);
  ResetOnExit reset(select_);
  const Found found = find(key, kStringEntry, "get_string");
  if (found == Found::Match) {
    // The text pointer first: asking for the size first could convert the value behind our back.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 2));
    const int size = sqlite3_column_bytes(select_, 2);
    if (text != nullptr) return std::string(text, static_cast<size_t>(size));
  }
  warn_mismatch(key, found, "a string");
  return std::string(def);
}

bool SqliteKvStore::has(std::string_view key) {
  if (pending_entry(key) != nullptr) return true;
  if (select_ == nullptr) return false;
  ResetOnExit reset(select_);
  const Found found = find(key, kIntEntry, "has");
  return found != Found::Missing && found != Found::Failed;
}

void SqliteKvStore::set_int(std::string_view key, int32_t value) {
  write_entry(EntryView{key, true, value, {}}, "set_int");
}

void SqliteKvStore::set_string(std::string_view key, std::string_view value) {
  write_entry(EntryView{key, false, 0, value}, "set_string");
}

bool SqliteKvStore::upsert(const EntryView& e) {
  ResetOnExit reset(upsert_);
  int rc = bind_text(upsert_, 1, e.key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, e.is_int ? kIntEntry : kStringEntry);
  if (rc == SQLITE_OK) rc = e.is_int ? sqlite3_bind_int64(upsert_, 3, e.ival) : sqlite3_bind_null(upsert_, 3);
  if (rc == SQLITE_OK) rc = e.is_int ? sqlite3_bind_null(upsert_, 4) : bind_text(upsert_, 4, e.sval);
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  return rc == SQLITE_DONE;
}

void SqliteKvStore::write_entry(const EntryView& entry, std::string_view what) {
  if (!writable(what, entry.key)) return;
  // Older pending writes go first, so the file never sees them land over a newer value.
  if (!pending_.empty() && !in_transaction_) retry_pending(0);
  const bool waits = pending_.find(entry.key) != pending_.end() || unkept_.find(entry.key) != unkept_.end();
  if (!waits) {
    if (upsert(entry)) return;
    if (!is_busy(sqlite3_extended_errcode(db_)) || in_transaction_) {
      step_write_failed(what, entry.key);
      return;
    }
  }
  // The file is locked (another program has it open for writing): never drop the value.
  if (!told_pending_) {
    told_pending_ = true;
    log_.warning("[Store] " + std::string(what) + "('" + std::string(entry.key) + "'): the store file is locked (" +
                 sqlite3_errmsg(db_) + "); the value is kept and written when the file is free");
  }
  pending_.insert_or_assign(std::string(entry.key),
                            KvEntry{std::string(entry.key), entry.is_int, entry.ival, std::string(entry.sval)});
}

bool SqliteKvStore::retry_pending(int wait_ms) {
  if (db_ == nullptr || upsert_ == nullptr || in_transaction_) return false;
  sqlite3_busy_timeout(db_, wait_ms);
  ResetOnExit reset(begin_);
  const bool began = sqlite3_step(begin_) == SQLITE_DONE;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (!began) return false;
  bool ok = true;
  for (auto it = unkept_.begin(); ok && it != unkept_.end(); ++it) {
    const std::string side = keep_aside(*it);
    ok = !side.empty();
    if (ok) log_.warning("[Store] the damaged entry '" + *it + "' is kept as '" + side + "'");
  }
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = upsert(it->second);
  if (ok) {
    ResetOnExit reset_commit(commit_);
    ok = sqlite3_step(commit_) == SQLITE_DONE;
  }
  if (!ok) {
    if (sqlite3_get_autocommit(db_) == 0) {
      ResetOnExit reset_rollback(rollback_);
      sqlite3_step(rollback_);
    }
    return false;
  }
  log_.info("[Store] " + std::to_string(pending_.size()) + " kept entries written now that the file is free");
  pending_.clear();
  unkept_.clear();
  told_pending_ = false;
  return true;
}

// A row the game cannot read as what it asks for would be overwritten with the default at its next write:
// a copy under a free side key keeps the damaged value for whoever looks into it.
std::string SqliteKvStore::keep_aside(const std::string& key) {
  sqlite3_stmt* copy = nullptr;
  const char* sql =
      "INSERT INTO entries(key, type, ival, sval) SELECT ?2, type, ival, sval FROM entries WHERE key = ?1";
  if (sqlite3_prepare_v2(db_, sql, -1, &copy, nullptr) != SQLITE_OK) return {};
  std::string side;
  for (int n = 1; n < 1000; ++n) {
    side = key + std::string(kDamagedSuffix) + (n == 1 ? "" : "-" + std::to_string(n));
    ResetOnExit reset(select_);
    int rc = bind_text(select_, 1, side);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      side.clear();
      break;
    }
  }
  int rc = side.empty() ? SQLITE_ERROR : bind_text(copy, 1, key);
  if (rc == SQLITE_OK) rc = bind_text(copy, 2, side);
  if (rc == SQLITE_OK) rc = sqlite3_step(copy);
  sqlite3_finalize(copy);
  return rc == SQLITE_DONE ? side : std::string();
}

void SqliteKvStore::begin_group() {
  if (group_depth_++ > 0 || db_ == nullptr) return;
  ResetOnExit reset(begin_);
  in_transaction_ = step_write(begin_, "begin_group", "");
  if (!in_transaction_) log_.error("[Store] the group could not start: its entries are written one by one");
}

void SqliteKvStore::end_group() {
  if (group_depth_ == 0) {
    log_.warning("[Store] end_group without a matching begin_group: ignored");
    return;
  }
  if (--group_depth_ > 0) return;
  if (in_transaction_) {
    in_transaction_ = false;
    ResetOnExit reset(commit_);
    if (!step_write(commit_, "end_group", "") && sqlite3_get_autocommit(db_) == 0) {
      ResetOnExit reset_rollback(rollback_);
      step_write(rollback_, "end_group rollback", "");
      log_.error("[Store] the group could not be committed: none of its entries were kept");
    }
  }
  if (flush_after_group_) {
    flush_after_group_ = false;
    flush();
  }
}

// Commits under NORMAL reach the OS at once (a killed process loses nothing) but not the disk, so a
// power cut could still take them. A FULL commit in WAL mode is the same commit followed by a sync of the
// WAL; flush() makes that sync once for every commit since the last one, and leaves copying the WAL back
// to maintain(). Without a WAL (the file could not switch) commits sync as they go. A group must stay
// whole, so a flush asked for within a group is made as the group ends.
void SqliteKvStore::flush() {
  if (!persistent_ || db_ == nullptr) return;
  if (group_depth_ > 0) {
    flush_after_group_ = true;
    return;
  }
  if (!pending_.empty()) retry_pending(kBusyTimeoutMs);
  if (!wal_unsynced_) return;
  sqlite3_file* wal = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK || wal == nullptr ||
      wal->pMethods == nullptr) {
    // No WAL handle to sync: a checkpoint under FULL syncs the WAL before it copies it back.
    if (!exec("PRAGMA synchronous=FULL", "flush")) return;
    checkpoint(SQLITE_CHECKPOINT_PASSIVE, "flush");
    exec("PRAGMA synchronous=NORMAL", "flush");
    if (wal_pages_pending() > 0) {
      log_.warning("[Store] flush: a reader held the checkpoint back; the last entries may not be on disk");
    } else {
      wal_unsynced_ = false;
    }
    return;
  }
  // The flags of SQLite's own FULL commit in WAL mode.
  const int rc = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK) {
    log_.error("[Store] flush: syncing the WAL failed (code " + std::to_string(rc) +
               "); the last entries may not be on disk");
    return;
  }
  wal_unsynced_ = false;
}

void SqliteKvStore::maintain() {
  if (db_ == nullptr || group_depth_ > 0) return;
  // No wait: a lock still held is tried again next frame, not waited for in this one.
  if (!pending_.empty() || !unkept_.empty()) retry_pending(0);
  if (!persistent_) return;
  if (wal_pages_pending() > kCheckpointPages) checkpoint(SQLITE_CHECKPOINT_PASSIVE, "maintain");
}

bool SqliteKvStore::exec(const char* sql, std::string_view what) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  report(what, "");
  return false;
}

bool SqliteKvStore::step_write(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  if (sqlite3_step(stmt) == SQLITE_DONE) return true;
  step_write_failed(what, key);
  return false;
}

void SqliteKvStore::step_write_failed(std::string_view what, std::string_view key) {
  report(what, key);
  // Some failures (a full disk, an I/O error) roll the whole open group back on their own.
  if (in_transaction_ && sqlite3_get_autocommit(db_) != 0) {
    in_transaction_ = false;
    log_.error("[Store] the open group was rolled back: its earlier entries are lost");
  }
}

bool SqliteKvStore::writable(std::string_view what, std::string_view key) {
  if (upsert_ != nullptr) return true;
  if (told_dropped_) return false;
  told_dropped_ = true;
  const std::string why = closed_ ? "the store is closed" : "the store could not be opened";
  log_.warning("[Store] " + std::string(what) + "('" + std::string(key) + "') dropped, and every later write: " + why);
  return false;
}

void SqliteKvStore::report(std::string_view what, std::string_view key) const {
  std::string line = "[Store] " + std::string(what);
  if (!key.empty()) line += "('" + std::string(key) + "')";
  line += " failed: ";
  line += sqlite3_errmsg(db_);
  line += " (code " + std::to_string(sqlite3_extended_errcode(db_)) + ")";
  log_.error(line);
}

void SqliteKvStore::warn_mismatch(std::string_view key, Found found, std::string_view wanted) {
  if (found != Found::OtherType && found != Found::Malformed) return;
  if (warned_.find(key) != warned_.end()) return;
  warned_.emplace(key);
  // The read's statement must be done before the copy writes.
  sqlite3_reset(select_);
  std::string side;
  if (persistent_) {
    side = keep_aside(std::string(key));
    if (side.empty()) unkept_.emplace(key);
  }
  const bool int_wanted = wanted == "an int";
  const char* holds = found == Found::Malformed ? "a malformed value" : int_wanted ? "a string" : "an int";
  const std::string kept = side.empty() ? (persistent_ ? "; it is kept until it can be copied aside" : "")
                                        : "; the value is kept as '" + side + "'";
  log_.warning("[Store] entry '" + std::string(key) + "' holds " + holds + "; reading it as " + std::string(wanted) +
               " gives the default" + kept);
}

std::vector<KvEntry> SqliteKvStore::list_entries() {
  std::vector<KvEntry> out;
  if (db_ == nullptr) return out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, ival, sval FROM entries ORDER BY key", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    report("list", "");
    return out;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    KvEntry e;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    e.key = key ? key : "";
    e.is_int = sqlite3_column_int(stmt, 1) == kIntEntry;
    if (e.is_int) {
      e.ival = static_cast<int32_t>(sqlite3_column_int64(stmt, 2));
    } else {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
      e.sval = text ? text : "";
    }
    if (pending_.count(e.key) == 0) out.push_back(std::move(e));
  }
  sqlite3_finalize(stmt);
  for (const auto& [key, entry] : pending_) out.push_back(entry);
  std::sort(out.begin(), out.end(), [](const KvEntry& a, const KvEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace zentrip
