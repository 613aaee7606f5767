// The engine's persistent key-value store: one SQLite file, store.db, in the player's data directory.
// Writes commit at once in WAL mode; a damaged file is moved aside and kept, and a fresh one is made.
// A write that finds the file locked is kept in memory (reads see it) and written at the next chance.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "platform/kv_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zentrip {

class SqliteKvStore final : public KvStore {
 public:
  static constexpr std::string_view kFileName = "store.db";
  // WAL pages not yet copied back past which maintain() checkpoints (256 KiB: about 2 ms, a quarter frame).
  static constexpr int kCheckpointPages = 64;
  // Another program briefly holding the write lock should delay a write, not lose it.
  static constexpr int kBusyTimeoutMs = 100;
  // How long the last try at quit waits for a lock another program holds on the file.
  static constexpr int kCloseBusyTimeoutMs = 2000;
  // Where a row of the wrong type is kept before the first write over it: key + this (then -2, -3...).
  static constexpr std::string_view kDamagedSuffix = "~damaged";

  // Opens or creates `data_dir`/store.db (making the directory if needed). Never throws: a damaged file
  // is moved aside to store.db.damaged-N, and a store that cannot be opened at all lives in memory.
  SqliteKvStore(std::string data_dir, const Log& log);
  ~SqliteKvStore() override;
  SqliteKvStore(const SqliteKvStore&) = delete;
  SqliteKvStore& operator=(const SqliteKvStore&) = delete;

  int32_t get_int(std::string_view key, int32_t def) override;
  std::string get_string(std::string_view key, std::string_view def) override;
  std::vector<KvEntry> list_entries() override;
  void set_int(std::string_view key, int32_t value) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has(std::string_view key) override;

  void begin_group() override;
  void end_group() override;
  void flush() override;
  void maintain() override;
  void close() override;

  // False when the file could not be opened: this session's entries are then kept in memory only.
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }
  // WAL pages committed but not yet copied back by a checkpoint: what maintain() watches.
  int wal_pages_pending() const { return wal_pages_ - wal_backfilled_; }
  // Entries written while the file was locked and not yet on it.
  size_t writes_pending() const { return pending_.size(); }

 private:
  enum class Opened { Ok, Damaged, Unavailable };
  // What a row holds once read: the kind the caller asked for, or why it cannot be given.
  enum class Found { Missing, Match, OtherType, Malformed, Failed };

  Opened open_connection(const std::string& filename, bool on_disk, std::string& why);
  bool move_damaged_aside(const std::string& why);
  void close_connection();
  bool exec(const char* sql, std::string_view what);
  void checkpoint(int mode, std::string_view what);

  // Leaves select_ on the row when it matches; the caller resets the statement.
  Found find(std::string_view key, int wanted_type, std::string_view what);
  bool step_write(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  void step_write_failed(std::string_view what, std::string_view key);
  bool writable(std::string_view what, std::string_view key);
  void report(std::string_view what, std::string_view key) const;
  void warn_mismatch(std::string_view key, Found found, std::string_view wanted);
  static int on_wal_commit(void* self, sqlite3* db, const char* name, int pages);
  // A write as the caller gave it: copied into a KvEntry only when it has to wait in pending_.
  struct EntryView {
    std::string_view key;
    bool is_int = true;
    int32_t ival = 0;
    std::string_view sval;
  };
  void write_entry(const EntryView& entry, std::string_view what);
  bool upsert(const EntryView& entry);
  bool upsert(const KvEntry& entry) { return upsert(EntryView{entry.key, entry.is_int, entry.ival, entry.sval}); }
  // Writes what is pending (copies of damaged rows first) in one transaction; false leaves all pending.
  bool retry_pending(int wait_ms);
  // The side key the row was copied to, or empty when the copy failed.
  std::string keep_aside(const std::string& key);
  const KvEntry* pending_entry(std::string_view key) const;

  std::string path_;
  const Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  bool persistent_ = false;
  bool closed_ = false;
  int group_depth_ = 0;
  bool in_transaction_ = false;
  bool flush_after_group_ = false;
  bool told_dropped_ = false;
  int wal_pages_ = 0;
  // A commit has reached the WAL since flush() last synced it.
  bool wal_unsynced_ = false;
  int wal_backfilled_ = 0;
  std::set<std::string, std::less<>> warned_;
  std::map<std::string, KvEntry, std::less<>> pending_;
  // Keys whose wrong-typed row could not be copied aside yet: writes to them wait in pending_.
  std::set<std::string, std::less<>> unkept_;
  bool told_pending_ = false;
};

}  // namespace zentrip
