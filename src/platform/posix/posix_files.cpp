// Files on the local disk: open + fstat + a read-only private mapping, pread as the fallback.
// The descriptor stays open with the mapping so the fallback and the mapping share one lifetime.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace zentrip {
namespace {

class PosixFile final : public ReadableFile {
 public:
  PosixFile(int fd, uint64_t size, bool use_map) : fd_(fd), size_(size) {
    // mmap refuses a length of 0, and sizes beyond the address space cannot be mapped at all.
    if (!use_map || size_ == 0 || size_ > std::numeric_limits<size_t>::max()) return;
    void* map = mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map != MAP_FAILED) map_ = map;
  }
  ~PosixFile() override {
    if (map_ != nullptr) munmap(map_, static_cast<size_t>(size_));
    close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  uint64_t size() const override { return size_; }

  size_t read_at(uint64_t offset, void* dst, size_t n) override {
    if (offset >= size_ || n == 0) return 0;
    const uint64_t left = size_ - offset;
    if (n > left) n = static_cast<size_t>(left);
    if (map_ != nullptr) {
      std::memcpy(dst, static_cast<const std::byte*>(map_) + offset, n);
      return n;
    }
    size_t done = 0;
    while (done < n) {
      const ssize_t got = pread(fd_, static_cast<std::byte*>(dst) + done, n - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  const std::byte* mapped() const override { return static_cast<const std::byte*>(map_); }

 private:
  int fd_;
  uint64_t size_;
  void* map_ = nullptr;
};

}  // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::open_read(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd, static_cast<uint64_t>(info.st_size), map_files_);
}

}  // namespace zentrip
