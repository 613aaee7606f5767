// Durable files on the real disk: replacement leaves no temp file and keeps the old bytes on failure,
// reads tell a missing file from one that cannot be read, and a kept-aside file takes its new name.
#include "platform/posix/durable_files_posix.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/kv/kv_test_support.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

using prefstest::bytes_of;

// Runs PosixDurableFiles against real files, with a scratch folder for each test. The kvtest
// helpers plant and inspect files directly, so most results are checked without trusting the
// class's own reads. Failures come back as values: a FileOutcome with ok and an error text, or a
// FileBytes whose status is Ok, Missing or Failed.
TEST(DurableFilesPosixTest, WriteAtomicReplacesTheFileAndLeavesNoTemp) {
  kvtest::ScratchDir dir;
  PosixDurableFiles files;
  const std::string path = dir.file("f.sav");
  kvtest::write_file(path + ".tmp", "stale");
  ASSERT_TRUE(files.write_atomic(path, bytes_of("first")).ok);
  // The second content is shorter than the first, so a write over the old bytes without replacing
  // them would leave '2ndst'.
  ASSERT_TRUE(files.write_atomic(path, bytes_of("2nd")).ok);
  EXPECT_EQ(kvtest::read_file(path), "2nd");
  EXPECT_FALSE(kvtest::file_exists(path + ".tmp"));
  const FileBytes read = files.read_all(path);
  EXPECT_EQ(read.status, FileBytes::Status::Ok);
  EXPECT_EQ(read.bytes, bytes_of("2nd"));
}

TEST(DurableFilesPosixTest, WriteIntoAMissingFolderFailsWithItsReason) {
  kvtest::ScratchDir dir;
  PosixDurableFiles files;
  // write_atomic does not create parent folders; that takes a separate make_directories call.
  const FileOutcome outcome = files.write_atomic(dir.file("no/such/f.sav"), bytes_of("x"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("No such file or directory"), std::string::npos) << outcome.error;
}

TEST(DurableFilesPosixTest, ReadsTellMissingFromUnreadable) {
  kvtest::ScratchDir dir;
  PosixDurableFiles files;
  EXPECT_EQ(files.read_all(dir.file("absent")).status, FileBytes::Status::Missing);
  // The folder exists, so this must be Failed and not Missing.
  const FileBytes folder = files.read_all(dir.path());
  EXPECT_EQ(folder.status, FileBytes::Status::Failed);
  EXPECT_NE(folder.error.find("not a regular file"), std::string::npos) << folder.error;
  // An empty file is Ok with zero bytes. The preferences tests depend on the difference: a missing
  // main file is a fresh start, an empty one is damage.
  kvtest::write_file(dir.file("empty"), "");
  const FileBytes empty = files.read_all(dir.file("empty"));
  EXPECT_EQ(empty.status, FileBytes::Status::Ok);
  EXPECT_TRUE(empty.bytes.empty());
}

TEST(DurableFilesPosixTest, MoveAsideReplacesTheTargetAndRemoveAcceptsAMissingFile) {
  kvtest::ScratchDir dir;
  PosixDurableFiles files;
  kvtest::write_file(dir.file("a"), "damaged");
  // An older kept-aside file is already there; the newer one must take its place.
  kvtest::write_file(dir.file("a.bad"), "older");
  ASSERT_TRUE(files.move_aside(dir.file("a"), dir.file("a.bad")).ok);
  EXPECT_EQ(kvtest::read_file(dir.file("a.bad")), "damaged");
  EXPECT_FALSE(kvtest::file_exists(dir.file("a")));
  // The first move took the source away, so a second has nothing to move and must say so.
  EXPECT_FALSE(files.move_aside(dir.file("a"), dir.file("a.bad")).ok);
  EXPECT_TRUE(files.remove(dir.file("a.bad")).ok);
  // Unlike a move, a repeated remove succeeds, because the file being gone is the result asked
  // for.
  EXPECT_TRUE(files.remove(dir.file("a.bad")).ok);
  EXPECT_FALSE(kvtest::file_exists(dir.file("a.bad")));
}

TEST(DurableFilesPosixTest, MakeDirectoriesRefusesAFileInTheWay) {
  kvtest::ScratchDir dir;
  PosixDurableFiles files;
  EXPECT_TRUE(files.make_directories(dir.file("x/y")).ok);
  // Folders that already exist count as success, so the call can be repeated.
  EXPECT_TRUE(files.make_directories(dir.file("x/y")).ok);
  kvtest::write_file(dir.file("plain"), "");
  EXPECT_FALSE(files.make_directories(dir.file("plain")).ok);
}

}  // namespace
}  // namespace zentrip
