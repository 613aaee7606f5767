// Save files are the user's alone: the store's database with its -wal and -shm, the preferences file and
// its temp, the analytics log, and the folders made for them; a link planted at their names is never
// written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/jsonl_analytics.h"
#include "platform/posix/durable_files_posix.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

using kvtest::ScratchDir;

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The usual desktop umask, under which files default to 0644 and folders to 0755.
class UsualUmask : public ::testing::Test {
 protected:
  void SetUp() override { old_ = ::umask(022); }
  void TearDown() override { ::umask(old_); }

 private:
  mode_t old_ = 0;
};

TEST_F(UsualUmask, StoreFilesAreOnlyTheUsers) {
  ScratchDir dir;
  kvtest::LogLines logs;
  const std::string db = dir.file("new/store.db");
  {
    SqliteKvStore store(dir.file("new"), logs.log);
    ASSERT_TRUE(store.persistent()) << logs.dump();
    store.set_int("coinPP", 5);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode_of(db + suffix), 0600u) << suffix;
    EXPECT_EQ(mode_of(dir.file("new")), 0700u);
  }
  // Files an earlier version left readable by everyone are closed at the next open.
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((db + suffix).c_str(), 0644);
  SqliteKvStore again(dir.file("new"), logs.log);
  EXPECT_EQ(again.get_int("coinPP", 0), 5);
  again.set_int("coinPP", 6);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (kvtest::file_exists(db + suffix)) {
      EXPECT_EQ(mode_of(db + suffix), 0600u) << suffix;
    }
  }
}

TEST_F(UsualUmask, ReplacedFilesAreOnlyTheUsersAndTheTempNeverFollowsALink) {
  ScratchDir dir;
  PosixDurableFiles files;
  ASSERT_TRUE(files.make_directories(dir.file("a/b")).ok);
  EXPECT_EQ(mode_of(dir.file("a")), 0700u);
  EXPECT_EQ(mode_of(dir.file("a/b")), 0700u);

  const std::string path = dir.file("a/b/xplayerstore.sav");
  const std::string victim = dir.file("victim");
  kvtest::write_file(victim, "keep me");
  ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
  const FileOutcome written = files.write_atomic(path, prefstest::bytes_of("payload"));
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(kvtest::read_file(victim), "keep me");
  EXPECT_EQ(kvtest::read_file(path), "payload");
  EXPECT_EQ(mode_of(path), 0600u);

  // An old file open to everyone is replaced by a private one.
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(files.write_atomic(path, prefstest::bytes_of("again")).ok);
  EXPECT_EQ(mode_of(path), 0600u);
}

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(UsualUmask, AnalyticsLogIsOnlyTheUsersAndNeverFollowsALink) {
  ScratchDir dir;
  kvtest::LogLines logs;
  const std::string path = dir.file(std::string(JsonlAnalytics::kFileName));
  JsonlAnalytics analytics(dir.path(), logs.log);
  analytics.send_event("first", {});
  EXPECT_EQ(mode_of(path), 0600u);

  // A log an earlier version left readable by everyone is closed at the next report; its lines stay.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  analytics.send_event("second", {});
  EXPECT_EQ(mode_of(path), 0600u);
  const std::string lines = contents_of(path);
  EXPECT_NE(lines.find("\"first\""), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"second\""), std::string::npos) << lines;
  EXPECT_EQ(logs.lines.size(), 0u) << logs.dump();

  // A link at the name is refused, and what it points to is left alone.
  const std::string target = dir.file("elsewhere.txt");
  { std::ofstream(target) << "untouched"; }
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  analytics.send_event("third", {});
  EXPECT_EQ(contents_of(target), "untouched");
  EXPECT_EQ(logs.count(LogLevel::Warning, "[analytics] cannot open"), 1) << logs.dump();
}

}  // namespace
}  // namespace zentrip
