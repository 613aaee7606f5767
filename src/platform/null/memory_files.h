// Files held in memory: the test and fuzzing stand-in for the disk.
// Each file can be offered mapped or not, so both read paths of a reader can be exercised.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zentrip {

class MemoryFileSystem final : public FileSystem {
 public:
  // Replaces any file of that path.
  void add(const std::string& path, std::vector<std::byte> bytes, bool mapped = true);
  void remove(const std::string& path);
  // How many times a path was opened, so tests can see that a reader opens per call.
  int open_count(const std::string& path) const;

  std::unique_ptr<ReadableFile> open_read(const std::string& path) override;

 private:
  struct Stored {
    std::shared_ptr<const std::vector<std::byte>> bytes;
    bool mapped = true;
    int opens = 0;
  };
  std::map<std::string, Stored> files_;
};

// One in-memory file; the bytes are shared, so an open file survives the removal of its entry.
class MemoryFile final : public ReadableFile {
 public:
  MemoryFile(std::shared_ptr<const std::vector<std::byte>> bytes, bool mapped);

  uint64_t size() const override;
  size_t read_at(uint64_t offset, void* dst, size_t n) override;
  const std::byte* mapped() const override;

 private:
  std::shared_ptr<const std::vector<std::byte>> bytes_;
  bool mapped_;
};

}  // namespace zentrip
