// The SQLite store's own behaviour: groups seen from a second connection, damaged files moved aside
// with their -wal and -shm, unusable data directories, and a WAL kept small by maintain().
#include "platform/sqlite/sqlite_kv_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

using kvtest::file_exists;
using kvtest::junk;
using kvtest::LogLines;
using kvtest::read_file;
using kvtest::ScratchDir;
using kvtest::write_file;

// SQLite finds the -wal and -shm by adding these endings to the database's name, so a database
// that is moved has to take them along under its new name.
const char* const kSuffixes[] = {"", "-wal", "-shm"};

// Two stores share one file, and the reader sees only what the writer has committed. Groups nest:
// the inner end_group() commits nothing, and the outermost one makes "a" and "b" visible together.
TEST(SqliteKvStoreTest, GroupIsInvisibleToAnotherConnectionUntilTheOutermostEnd) {
  ScratchDir dir;
  LogLines logs;
  SqliteKvStore writer(dir.path(), logs.log);
  SqliteKvStore reader(dir.path(), logs.log);

  writer.set_int("before", 1);
  // Outside a group each write is committed at once, which shows that the reader does follow the
  // writer before the group tests that it does not.
  EXPECT_EQ(reader.get_int("before", 0), 1);

  writer.begin_group();
  writer.set_int("a", 1);
  writer.begin_group();
  writer.set_string("b", "x");
  writer.end_group();
  // The writer reads its own uncommitted entries, although the reader below must not see them.
  EXPECT_EQ(writer.get_int("a", 0), 1);
  EXPECT_FALSE(reader.has("a"));
  EXPECT_FALSE(reader.has("b"));
  // A flush asked for inside the group must not split it.
  writer.flush();
  EXPECT_FALSE(reader.has("a"));
  writer.end_group();
  EXPECT_EQ(reader.get_int("a", 0), 1);
  EXPECT_EQ(reader.get_string("b", ""), "x");

  // One end too many, with no group open. It must give one warning and leave the nesting count
  // intact, so that the next write is again committed at once and not held in a group that nobody
  // ends.
  writer.end_group();
  writer.set_int("after", 2);
  EXPECT_EQ(reader.get_int("after", 0), 2);
  EXPECT_EQ(logs.count(LogLevel::Warning, "end_group"), 1) << logs.dump();
  EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
}

// A store written with enough entries to span many pages, then closed so all of it is in store.db.
void write_filled_store(const ScratchDir& dir) {
  LogLines logs;
  SqliteKvStore store(dir.path(), logs.log);
  // 400 values of 300 bytes make 120,000 bytes, about 30 pages of 4096, so the cases that damage a
  // page or cut the file hit real content.
  for (int i = 0; i < 400; ++i) {
    store.set_string("entry-" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  }
}

// One way to spoil a data directory. The damage runs on an empty directory before the store under
// test opens it, and `moved` tells whether the store should then set the file aside or go on using
// it.
struct DamageCase {
  const char* name;
  std::function<void(const ScratchDir&)> damage;
  bool moved;
};

std::vector<DamageCase> damage_cases() {
  return {
      {"junk with junk -wal and -shm",
       [](const ScratchDir& d) {
         write_file(d.file("store.db"), junk(8192, 1));
         write_file(d.file("store.db-wal"), junk(5000, 2));
         write_file(d.file("store.db-shm"), junk(32768, 3));
       },
       true},
      {"a short text file", [](const ScratchDir& d) { write_file(d.file("store.db"), "not a database\n"); }, true},
      {"a b-tree page overwritten",
       [](const ScratchDir& d) {
         write_filled_store(d);
         std::string bytes = read_file(d.file("store.db"));
         // Makes sure that the page overwritten next lies well inside the file; otherwise the
         // replacement would not damage what the case describes.
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Replaces bytes 8192 to 12287, the third page. The database header on the first page
         // stays whole, so the file still looks like a database and the damage shows only when
         // more of it is checked.
         bytes.replace(2 * 4096, 4096, junk(4096, 4));
         write_file(d.file("store.db"), bytes);
       },
       true},
      {"cut to half its length",
       [](const ScratchDir& d) {
         write_filled_store(d);
         const std::string bytes = read_file(d.file("store.db"));
         // The header survives here too, but it records a page count that the shortened file no
         // longer has.
         write_file(d.file("store.db"), bytes.substr(0, bytes.size() / 2));
       },
       true},
      {"an empty file is a valid empty store", [](const ScratchDir& d) { write_file(d.file("store.db"), ""); }, false},
  };
}

TEST(SqliteKvStoreTest, DamagedFileIsMovedAsideWithItsWalAndShm) {
  const std::vector<DamageCase> cases = damage_cases();
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.damage(dir);
    // The bytes are taken before the store opens, and only for files that exist, so a case without
    // a -wal does not ask for a moved one.
    std::vector<std::pair<std::string, std::string>> before;
    for (const char* suffix : kSuffixes) {
      const std::string name = std::string("store.db") + suffix;
      if (file_exists(dir.file(name))) before.emplace_back(suffix, read_file(dir.file(name)));
    }

    LogLines logs;
    {
      SqliteKvStore store(dir.path(), logs.log);
      EXPECT_TRUE(store.persistent());
      // After moving the damaged file the store must work at once on a new one, not merely open.
      store.set_int("fresh", 5);
      EXPECT_EQ(store.get_int("fresh", 0), 5);
    }
    const std::string moved = dir.file("store.db.damaged-1");
    if (c.moved) {
      // The three counts together pin down one line: there is a single error in all, so it must be
      // the one that carries both the tag and the full path of the copy.
      EXPECT_EQ(logs.count(LogLevel::Error), 1) << logs.dump();
      EXPECT_EQ(logs.count(LogLevel::Error, "[Store] "), 1) << logs.dump();
      EXPECT_EQ(logs.count(LogLevel::Error, moved), 1) << logs.dump();
      for (const auto& [suffix, bytes] : before) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(file_exists(moved + suffix));
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(read_file(moved + suffix) == bytes);
      }
    } else {
      EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
      EXPECT_FALSE(file_exists(moved));
    }

    // The fresh store is a real one: it keeps its entry and is not taken for damaged again.
    LogLines again;
    SqliteKvStore reopened(dir.path(), again.log);
    EXPECT_EQ(reopened.get_int("fresh", 0), 5);
    EXPECT_EQ(again.count(LogLevel::Error), 0) << again.dump();
    EXPECT_FALSE(file_exists(dir.file("store.db.damaged-2")));
  }
}

// Number 1 is held by a database and number 2 by a lone -wal, so the search must go on to 3. The
// earlier files are then compared byte for byte, since a rename onto a used name would replace
// them.
TEST(SqliteKvStoreTest, DamagedFileNeverTakesTheNameOfAnEarlierCopy) {
  ScratchDir dir;
  const std::string first = junk(4096, 10);
  const std::string orphan_wal = junk(4096, 11);
  write_file(dir.file("store.db.damaged-1"), first);
  // A lone -wal of a copy holds the name too: a later store.db of that name would pick it up.
  write_file(dir.file("store.db.damaged-2-wal"), orphan_wal);
  const std::string damaged = junk(8192, 12);
  write_file(dir.file("store.db"), damaged);

  LogLines logs;
  { SqliteKvStore store(dir.path(), logs.log); }
  EXPECT_EQ(logs.count(LogLevel::Error, dir.file("store.db.damaged-3")), 1) << logs.dump();
  EXPECT_TRUE(read_file(dir.file("store.db.damaged-3")) == damaged);
  EXPECT_TRUE(read_file(dir.file("store.db.damaged-1")) == first);
  EXPECT_TRUE(read_file(dir.file("store.db.damaged-2-wal")) == orphan_wal);
  EXPECT_FALSE(file_exists(dir.file("store.db.damaged-2")));
}

// A data directory that cannot be written. The preparation runs in the parent process, before the
// child gives up its rights, and hands back the path because one case points below a file where no
// directory can exist.
struct UnusableCase {
  const char* name;
  // Returns the data directory to open, after making it unusable.
  std::function<std::string(const ScratchDir&)> prepare;
};

// Root writes anywhere, so the check runs as an unprivileged user where it can become one.
void drop_root() {
  if (geteuid() != 0) return;
  // The group goes first: once the user is no longer root, the process may not change its group.
  // If either call fails, the process ends with 90 rather than running the checks as root.
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
}

// Each case must end in a working store kept in memory, with one error logged and nothing changed
// on disk.
TEST(SqliteKvStoreTest, UnusableDataDirectoryFallsBackToMemory) {
  const std::vector<UnusableCase> cases = {
      {"a read-only directory",
       [](const ScratchDir& d) {
         const std::string data = d.file("data");
         std::filesystem::create_directory(data);
         chmod(data.c_str(), 0555);
         return data;
       }},
      {"a read-only directory holding a store",
       [](const ScratchDir& d) {
         const std::string data = d.file("data");
         {
           // The inner scope closes this store, so "kept" is in the file before the permissions
           // are taken away.
           LogLines logs;
           SqliteKvStore store(data, logs.log);
           store.set_int("kept", 3);
         }
         chmod((data + "/store.db").c_str(), 0444);
         // Without write permission on the directory SQLite cannot create the -wal and -shm next
         // to the database either.
         chmod(data.c_str(), 0555);
         return data;
       }},
      {"a data directory below a regular file",
       [](const ScratchDir& d) {
         write_file(d.file("plain"), "x");
         return d.file("plain/data");
       }},
  };
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The child may run as another user, who must be able to pass through this directory.
    // Otherwise every case would fail here and not for the reason it names.
    chmod(dir.path().c_str(), 0755);
    const std::string data = c.prepare(dir);
    // Giving up root cannot be undone, so it happens in a child process. The number returned tells
    // which check failed, and 0 means that all passed.
    const int status = kvtest::run_in_child([&] {
      drop_root();
      LogLines logs;
      SqliteKvStore store(data, logs.log);
      if (store.persistent()) return 1;
      if (logs.count(LogLevel::Error, "[Store] cannot open") != 1) return 2;
      // The session still works, in memory: what it writes it reads back.
      store.set_int("score", 12);
      store.set_string("name", "zen");
      if (store.get_int("score", 0) != 12 || store.get_string("name", "") != "zen") return 3;
      // The memory store starts empty: the 3 in the read-only file must not show through, so the
      // default comes back.
      if (store.get_int("kept", -1) != -1) return 4;
      store.begin_group();
      store.set_int("score", 13);
      store.end_group();
      store.flush();
      store.maintain();
      store.close();
      // Nothing was written to disk, so after close() the 13 is gone and the default 0 is
      // returned.
      if (store.get_int("score", 0) != 0) return 5;
      return 0;
    });
    EXPECT_EQ(status, 0);
    // Whatever was there is left as it was.
    EXPECT_FALSE(file_exists(data + "/store.db.damaged-1"));
    if (file_exists(data + "/store.db")) {
      LogLines logs;
      EXPECT_EQ(SqliteKvStore(data, logs.log).get_int("kept", -1), 3);
    }
  }
}

// A missing file counts as 0 bytes, because the error code is checked instead of an exception
// being thrown. A WAL that has been removed and one that is empty therefore look the same to the
// test.
int64_t file_size(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// Each write appends a 4 KiB page to the WAL: without checkpoints 2,000 writes make about 8 MiB.
TEST(SqliteKvStoreTest, MaintainKeepsTheWalSmallAndCloseRemovesIt) {
  constexpr int kWrites = 2000;
  // Indexed by the loop's bool: [0] is the peak without maintain(), [1] the peak with it.
  int64_t largest[2] = {0, 0};
  for (const bool maintained : {false, true}) {
    SCOPED_TRACE(maintained ? "maintained" : "never maintained");
    ScratchDir dir;
    LogLines logs;
    const std::string wal = dir.file("store.db-wal");
    {
      SqliteKvStore store(dir.path(), logs.log);
      for (int i = 0; i < kWrites; ++i) {
        // Only 50 keys are rewritten in turn, so the database itself stays small and any growth
        // comes from the WAL. The last write is i = 1999, and 1999 % 50 = 49, which is why "k49"
        // must hold 1999 after reopening.
        store.set_int("k" + std::to_string(i % 50), i);
        if (maintained) store.maintain();
        // Measured after every write, since the final size alone would hide a WAL that grew large
        // and was then reset.
        largest[maintained] = std::max(largest[maintained], file_size(wal));
      }
      store.close();
      EXPECT_EQ(file_size(wal), 0);
    }
    SqliteKvStore reopened(dir.path(), logs.log);
    EXPECT_EQ(reopened.get_int("k49", 0), kWrites - 1);
    EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
  }
  // 2,000 pages of 4096 bytes are 8,192,000 bytes, above this bound of 6,291,456. Passing it shows
  // that the store does not shrink the WAL on its own, so the low peak below is the work of
  // maintain().
  EXPECT_GT(largest[0], 6 << 20);
  EXPECT_LT(largest[1], 2 << 20);
}

}  // namespace
}  // namespace zentrip
