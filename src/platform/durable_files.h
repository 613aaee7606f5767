// Whole-file reads and crash-safe replacement of small files: how the preferences store reaches the disk.
// A replaced file is, after a crash at any moment, either the old one or the new one, never a mix.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrip {

struct FileBytes {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Missing;
  std::vector<std::byte> bytes;
  std::string error;  // why a read failed, for the caller's log line
};

struct FileOutcome {
  bool ok = true;
  std::string error;

  static FileOutcome failure(std::string why) { return FileOutcome{false, std::move(why)}; }
};

class DurableFiles {
 public:
  // The sibling a replacement is written to first; whatever a crash leaves there is never read.
  static constexpr std::string_view kTempSuffix = ".tmp";

  virtual ~DurableFiles() = default;

  // Missing only when the path does not exist; anything else that stops the read is Failed.
  virtual FileBytes read_all(const std::string& path) = 0;
  // Writes path + kTempSuffix, syncs it, renames it over `path` and syncs the folder. On failure `path`
  // keeps its old bytes.
  FileOutcome write_atomic(const std::string& path, std::span<const std::byte> bytes) {
    return write_atomic(path, bytes, path + std::string(kTempSuffix));
  }
  // The same through a temp file of the caller's naming, for a format that fixes its companion's name.
  virtual FileOutcome write_atomic(const std::string& path, std::span<const std::byte> bytes,
                                   const std::string& temp) = 0;
  // Renames `from` to `to`, replacing `to`, and syncs the folder.
  virtual FileOutcome move_aside(const std::string& from, const std::string& to) = 0;
  // A path that does not exist is removed already: that is not a failure.
  virtual FileOutcome remove(const std::string& path) = 0;
  // Creates the folder and its missing parents; an existing folder is fine.
  virtual FileOutcome make_directories(const std::string& dir) = 0;
};

}  // namespace zentrip
