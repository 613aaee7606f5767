// What a flush asks of the disk: one sync of the WAL for the commits since the last flush (the durable
// point of a FULL commit), none of the database file, and nothing at all when nothing was written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <type_traits>

#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

using kvtest::LogLines;
using kvtest::ScratchDir;

// The default VFS with every sync counted by the kind of file, made the default while it lives.
struct CountingVfs {
  sqlite3_vfs vfs;  // first: a callback's vfs pointer is this object's address
  sqlite3_vfs* base;
  int wal_syncs = 0;
  int database_syncs = 0;

  struct File {
    sqlite3_file file;  // first, as SQLite expects; the real file follows this struct
    CountingVfs* owner;
    int open_flags;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

  static int sync(sqlite3_file* f, int flags) {
    File* file = of(f);
    if ((file->open_flags & SQLITE_OPEN_WAL) != 0) ++file->owner->wal_syncs;
    if ((file->open_flags & SQLITE_OPEN_MAIN_DB) != 0) ++file->owner->database_syncs;
    return file->real()->pMethods->xSync(file->real(), flags);
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
      [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), out, n, at); },
      [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xWrite(real(f), in, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
      &sync,
      [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
      [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
      [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
      [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
      [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
      },
      [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
      [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return real(f)->pMethods->xFetch(real(f), at, n, out);
      },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); },
  };

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* self = reinterpret_cast<CountingVfs*>(vfs);
    File* file = of(f);
    file->owner = self;
    file->open_flags = flags;
    const int rc = self->base->xOpen(self->base, name, file->real(), flags, out_flags);
    // SQLite closes only a file whose methods are set; a failed open leaves none.
    f->pMethods = rc == SQLITE_OK && file->real()->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
  }

  CountingVfs() : vfs(*sqlite3_vfs_find(nullptr)), base(sqlite3_vfs_find(nullptr)) {
    vfs.zName = "zentrip-counting";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    vfs.xOpen = &open;
    sqlite3_vfs_register(&vfs, 1);
  }
  ~CountingVfs() { sqlite3_vfs_unregister(&vfs); }
  CountingVfs(const CountingVfs&) = delete;
  CountingVfs& operator=(const CountingVfs&) = delete;
};
static_assert(std::is_standard_layout_v<CountingVfs>);

TEST(SqliteKvFlushTest, AFlushSyncsTheWalOnceAndNeverTheDatabase) {
  CountingVfs counting;
  ScratchDir dir;
  LogLines logs;
  SqliteKvStore store(dir.path(), logs.log);
  ASSERT_TRUE(store.persistent()) << logs.dump();
  const int database_at_open = counting.database_syncs;

  store.set_string("backup", "one");
  store.set_int("count", 1);
  const int wal_before = counting.wal_syncs;
  store.flush();
  EXPECT_EQ(counting.wal_syncs, wal_before + 1);
  EXPECT_GT(store.wal_pages_pending(), 0);  // copying back is left to maintain() and close

  store.flush();
  EXPECT_EQ(counting.wal_syncs, wal_before + 1);

  // Within a group the sync waits for the group's commit.
  store.begin_group();
  store.set_int("count", 2);
  store.flush();
  EXPECT_EQ(counting.wal_syncs, wal_before + 1);
  store.end_group();
  EXPECT_EQ(counting.wal_syncs, wal_before + 2);
  EXPECT_EQ(counting.database_syncs, database_at_open);
  EXPECT_EQ(logs.count(LogLevel::Error), 0) << logs.dump();
}

}  // namespace
}  // namespace zentrip
