// Durable files held in memory: a map of paths to bytes, with the injected faults applied at the point
// where a real disk would fail (before or during the temp file, never after the rename).
#include "platform/null/memory_durable_files.h"

#include <utility>

namespace zentrip {

void MemoryDurableFiles::put(const std::string& path, std::vector<std::byte> bytes) { files_[path] = std::move(bytes); }

const std::vector<std::byte>* MemoryDurableFiles::find(const std::string& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

void MemoryDurableFiles::fail_next_writes(Fault fault, int count) {
  fault_ = fault;
  faults_left_ = count;
}

void MemoryDurableFiles::fail_reads(const std::string& path) { unreadable_.insert(path); }

FileBytes MemoryDurableFiles::read_all(const std::string& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) return FileBytes{FileBytes::Status::Missing, {}, {}};
  if (unreadable_.count(path) != 0) return FileBytes{FileBytes::Status::Failed, {}, "read " + path + ": I/O error"};
  return FileBytes{FileBytes::Status::Ok, it->second, {}};
}

FileOutcome MemoryDurableFiles::write_atomic(const std::string& path, std::span<const std::byte> bytes,
                                             const std::string& temp) {
  if (faults_left_ > 0) {
    --faults_left_;
    if (fault_ == Fault::WriteFails) return FileOutcome::failure("open " + temp + ": I/O error");
    // Left behind as a crash would leave it, so tests see that nothing ever reads it.
    files_[temp].assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    return FileOutcome::failure("write " + temp + ": No space left on device");
  }
  files_.erase(temp);
  files_[path].assign(bytes.begin(), bytes.end());
  ++completed_writes_;
  return {};
}

FileOutcome MemoryDurableFiles::move_aside(const std::string& from, const std::string& to) {
  const auto it = files_.find(from);
  if (it == files_.end()) return FileOutcome::failure("rename " + from + ": No such file or directory");
  if (from == to) return {};
  files_[to] = std::move(it->second);
  files_.erase(from);
  unreadable_.erase(from);
  return {};
}

FileOutcome MemoryDurableFiles::remove(const std::string& path) {
  files_.erase(path);
  return {};
}

// Folders are implied by the paths of the files in them.
FileOutcome MemoryDurableFiles::make_directories(const std::string& /*dir*/) { return {}; }

}  // namespace zentrip
