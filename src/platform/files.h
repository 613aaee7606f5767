// Read-only random access to files: the package reader's only way to the disk.
// Back ends: posix (mmap, pread when mapping fails) and null (files held in memory, for tests and fuzzing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zentrip {

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  virtual uint64_t size() const = 0;
  // Copies up to n bytes starting at offset; fewer at the end of the file, 0 at or past it.
  // A short count before the end means the read failed.
  virtual size_t read_at(uint64_t offset, void* dst, size_t n) = 0;
  // The whole file in memory, valid while this object lives; nullptr when the file is not mapped.
  virtual const std::byte* mapped() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // nullptr when the path cannot be opened for reading or is not a regular file.
  virtual std::unique_ptr<ReadableFile> open_read(const std::string& path) = 0;
};

}  // namespace zentrip
