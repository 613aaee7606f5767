// Files on the local disk: opened read-only, mapped whole when the kernel allows it.
// A file that cannot be mapped (empty, or a special file system) is read with pread instead.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace zentrip {

class PosixFileSystem final : public FileSystem {
 public:
  // map_files = false reads every file with pread: the fallback path, on purpose (tests, measurements).
  explicit PosixFileSystem(bool map_files = true) : map_files_(map_files) {}

  std::unique_ptr<ReadableFile> open_read(const std::string& path) override;

 private:
  bool map_files_;
};

}  // namespace zentrip
