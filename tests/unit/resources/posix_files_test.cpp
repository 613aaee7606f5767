// PosixFileSystem on real files: the mapped and the pread path give the same bytes, reads stop at the
// end of the file, and what is not a readable regular file does not open.
#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

class PosixFiles : public ::testing::Test {
 protected:
  // A folder of its own: the tests run as parallel processes, and a shared one was removed under a
  // neighbour's feet.
  void SetUp() override {
    dir_ = scratch_.path();
    std::ofstream(dir_ / "ten.bin", std::ios::binary) << "0123456789";
    std::ofstream(dir_ / "empty.bin", std::ios::binary).flush();
  }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  kvtest::ScratchDir scratch_;
  std::filesystem::path dir_;
};

TEST_F(PosixFiles, MappedAndUnmappedReadsAgree) {
  for (const bool map : {true, false}) {
    PosixFileSystem files(map);
    const std::unique_ptr<ReadableFile> file = files.open_read(path("ten.bin"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(file->mapped() != nullptr, map);
    char buffer[8] = {};
    EXPECT_EQ(file->read_at(2, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file->read_at(7, buffer, 8), 3u);  // short at the end of the file
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file->read_at(10, buffer, 1), 0u);
    EXPECT_EQ(file->read_at(~uint64_t{0}, buffer, 1), 0u);
  }
}

TEST_F(PosixFiles, AnEmptyFileOpensWithoutAMapping) {
  PosixFileSystem files;
  const std::unique_ptr<ReadableFile> file = files.open_read(path("empty.bin"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 0u);
  EXPECT_EQ(file->mapped(), nullptr);
  char c = 0;
  EXPECT_EQ(file->read_at(0, &c, 1), 0u);
}

TEST_F(PosixFiles, OnlyRegularFilesOpen) {
  PosixFileSystem files;
  EXPECT_EQ(files.open_read(path("missing.bin")), nullptr);
  EXPECT_EQ(files.open_read(dir_.string()), nullptr);
}

}  // namespace
}  // namespace zentrip
