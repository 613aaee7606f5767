// The SQLite store when its file is locked by another program, and rows of the wrong type: no write is
// dropped (reads see it at once, the file gets it at the next chance) and no damaged value is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

using kvtest::LogLines;
using kvtest::ScratchDir;

// A second connection on the store's file, as another program (or an older copy of the game) would hold.
class RawConnection {
 public:
  // Opening does not create the entries table. In these tests a store has always opened the same
  // file first and made it.
  explicit RawConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawConnection() { sqlite3_close(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // True only when SQLite reports OK, so a test can assert that a lock was really taken or a row
  // really inserted before it relies on that.
  bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // The row as "type|ival|sval", or "" when there is none.
  std::string row(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT type, ival, sval FROM entries WHERE key = ?1", -1, &stmt, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the key, so the binding does not depend
    // on the caller's string.
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < 3; ++c) {
        // A NULL column comes back as a null pointer and is shown as empty text. An integer entry
        // of 25 therefore reads "1|25|" and a string entry "ada" reads "2||ada".
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        out += (c ? "|" : "") + std::string(text ? text : "");
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock without changing a row, so the store can still read but not
// write until the ROLLBACK. Each case then gives the store one different chance to catch up, and
// the result must be the same for all four.
TEST(SqliteKvBusyTest, AWriteThatMeetsALockIsKeptAndWrittenAtTheNextChance) {
  struct Case {
    const char* name;
    std::function<void(SqliteKvStore&)> next_chance;
  };
  const Case cases[] = {
      {"the next frame's housekeeping", [](SqliteKvStore& s) { s.maintain(); }},
      {"the next write", [](SqliteKvStore& s) { s.set_int("other", 1); }},
      {"a flush", [](SqliteKvStore& s) { s.flush(); }},
      {"quit", [](SqliteKvStore& s) { s.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    LogLines logs;
    SqliteKvStore store(dir.path(), logs.log);
    // This value reaches the file before the lock, so a dropped write would later show up as 10
    // where 25 is expected.
    store.set_int("coinPP", 10);
    RawConnection other(dir.file("store.db"));
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));

    store.set_int("coinPP", 25);
    store.set_string("name", "ada");
    // Two keys wait, one entry each, while the reads below already answer from the waiting values.
    EXPECT_EQ(store.writes_pending(), 2u);
    EXPECT_EQ(store.get_int("coinPP", 0), 25);
    EXPECT_EQ(store.get_string("name", ""), "ada");
    EXPECT_TRUE(store.has("name"));
    store.maintain();  // still locked: tried, kept
    EXPECT_EQ(store.writes_pending(), 2u);
    // Two writes and one maintain() have met the lock by now, yet the log holds a single warning:
    // it must not repeat at every attempt.
    EXPECT_EQ(logs.count(LogLevel::Warning, "locked"), 1) << logs.dump();

    ASSERT_TRUE(other.exec("ROLLBACK"));
    c.next_chance(store);
    // In "the next write" case this also covers the new key "other": the old writes and the new
    // one must all have left the queue.
    EXPECT_EQ(store.writes_pending(), 0u);
    EXPECT_EQ(other.row("coinPP"), "1|25|");
    EXPECT_EQ(other.row("name"), "2||ada");
    EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
  }
}

// The listing merges file and queue. "a" is only stored, "b" is only waiting, and "c" is both,
// stored as 3 and waiting as 4. Each key must appear once, in key order, with the waiting value
// winning.
TEST(SqliteKvBusyTest, PendingEntriesAreListedWithTheStoredOnes) {
  ScratchDir dir;
  LogLines logs;
  SqliteKvStore store(dir.path(), logs.log);
  store.set_int("a", 1);
  store.set_int("c", 3);
  RawConnection other(dir.file("store.db"));
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  store.set_int("b", 2);
  store.set_int("c", 4);
  std::string listed;
  for (const KvEntry& e : store.list_entries()) listed += e.key + "=" + std::to_string(e.ival) + " ";
  EXPECT_EQ(listed, "a=1 b=2 c=4 ");
  ASSERT_TRUE(other.exec("ROLLBACK"));
}

TEST(SqliteKvBusyTest, ARowOfTheWrongTypeIsKeptAsideBeforeTheFirstWriteOverIt) {
  struct Case {
    const char* stored;  // the row another version left
    bool read_as_int;
    const char* kept;  // the side row's "type|ival|sval"
  };
  // In order: a string read as an integer, an integer read as a string, a row marked integer whose
  // ival holds text, and a row with a type number the store does not write in these tests.
  const Case cases[] = {
      {"('coinPP', 2, NULL, '120')", true, "2||120"},
      {"('coinPP', 1, 7, NULL)", false, "1|7|"},
      {"('coinPP', 1, 'x', NULL)", true, "1|x|"},
      {"('coinPP', 9, 3, 'y')", true, "9|3|y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ScratchDir dir;
    LogLines logs;
    { SqliteKvStore make(dir.path(), logs.log); }
    {
      // The store opened and closed just above has made the table. The inner scope ends this
      // connection before the store under test opens the file.
      RawConnection other(dir.file("store.db"));
      ASSERT_TRUE(other.exec(std::string("INSERT INTO entries VALUES ") + c.stored));
      ASSERT_TRUE(other.exec("INSERT INTO entries VALUES ('coinPP~damaged', 1, 1, NULL)"));
    }
    SqliteKvStore store(dir.path(), logs.log);
    if (c.read_as_int) {
      // A row of the wrong type reads as the caller's default. The write that follows is what
      // would destroy the old row, so the copy has to exist by then.
      EXPECT_EQ(store.get_int("coinPP", 0), 0);
      store.set_int("coinPP", 5);
    } else {
      EXPECT_EQ(store.get_string("coinPP", "d"), "d");
      store.set_string("coinPP", "5");
    }
    store.close();
    RawConnection after(dir.file("store.db"));
    // An earlier copy holds the first side name: the next free one is taken.
    EXPECT_EQ(after.row("coinPP~damaged"), "1|1|");
    EXPECT_EQ(after.row("coinPP~damaged-2"), c.kept);
    EXPECT_EQ(after.row("coinPP"), c.read_as_int ? "1|5|" : "2||5");
    EXPECT_EQ(logs.count(LogLevel::Warning, "kept as 'coinPP~damaged-2'"), 1) << logs.dump();
  }
}

// The copy is itself a write, so it cannot be made under the lock. If the 9 reached the file
// without it, "old" would be gone; both must wait and then land together in the one maintain()
// after the ROLLBACK.
TEST(SqliteKvBusyTest, AWrongTypeMetWhileLockedHoldsItsWritesUntilTheCopyIsMade) {
  ScratchDir dir;
  LogLines logs;
  { SqliteKvStore make(dir.path(), logs.log); }
  RawConnection other(dir.file("store.db"));
  ASSERT_TRUE(other.exec("INSERT INTO entries VALUES ('best', 2, NULL, 'old')"));
  SqliteKvStore store(dir.path(), logs.log);
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  // The lock stops writers only: the row is read, found to be a string, and answered with the
  // default -1.
  EXPECT_EQ(store.get_int("best", -1), -1);
  store.set_int("best", 9);
  EXPECT_EQ(store.get_int("best", -1), 9);
  ASSERT_TRUE(other.exec("ROLLBACK"));
  store.maintain();
  EXPECT_EQ(other.row("best~damaged"), "2||old");
  EXPECT_EQ(other.row("best"), "1|9|");
}

}  // namespace
}  // namespace zentrip
