// Files held in memory: a map of path to shared bytes, opened without copying.
// Reads past the end return short counts exactly as a disk file would.
#include "platform/null/memory_files.h"

#include <cstring>

namespace zentrip {

void MemoryFileSystem::add(const std::string& path, std::vector<std::byte> bytes, bool mapped) {
  Stored& stored = files_[path];
  stored.bytes = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
  stored.mapped = mapped;
}

void MemoryFileSystem::remove(const std::string& path) { files_.erase(path); }

int MemoryFileSystem::open_count(const std::string& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.opens;
}

std::unique_ptr<ReadableFile> MemoryFileSystem::open_read(const std::string& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) return nullptr;
  ++it->second.opens;
  return std::make_unique<MemoryFile>(it->second.bytes, it->second.mapped);
}

MemoryFile::MemoryFile(std::shared_ptr<const std::vector<std::byte>> bytes, bool mapped)
    : bytes_(std::move(bytes)), mapped_(mapped) {}

uint64_t MemoryFile::size() const { return bytes_->size(); }

size_t MemoryFile::read_at(uint64_t offset, void* dst, size_t n) {
  if (offset >= bytes_->size() || n == 0) return 0;
  const size_t left = bytes_->size() - static_cast<size_t>(offset);
  if (n > left) n = left;
  std::memcpy(dst, bytes_->data() + offset, n);
  return n;
}

const std::byte* MemoryFile::mapped() const {
  // An empty vector's data() may be null or not; a mapped empty file has nothing to point at either way.
  return mapped_ && !bytes_->empty() ? bytes_->data() : nullptr;
}

}  // namespace zentrip
