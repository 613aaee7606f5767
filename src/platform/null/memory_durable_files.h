// Durable files held in memory, for tests and fuzzing: the same contract as the disk, plus faults on
// demand (a write that fails outright, a disk that fills up halfway, a file that cannot be read).
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/durable_files.h"

namespace zentrip {

class MemoryDurableFiles final : public DurableFiles {
 public:
  enum class Fault {
    WriteFails,  // the temp file cannot even be opened
    DiskFull,    // half the bytes reach the temp file, then the write stops
  };

  // Replaces any file of that path, as a test's starting state.
  void put(const std::string& path, std::vector<std::byte> bytes);
  // nullptr when there is no such file.
  const std::vector<std::byte>* find(const std::string& path) const;
  // The next `count` calls of write_atomic fail with `fault`.
  void fail_next_writes(Fault fault, int count = 1);
  // Every read of `path` fails (a file the process may not open, a bad sector).
  void fail_reads(const std::string& path);
  // Replacements that reached the main name.
  int completed_writes() const { return completed_writes_; }

  FileBytes read_all(const std::string& path) override;
  using DurableFiles::write_atomic;
  FileOutcome write_atomic(const std::string& path, std::span<const std::byte> bytes, const std::string& temp) override;
  FileOutcome move_aside(const std::string& from, const std::string& to) override;
  FileOutcome remove(const std::string& path) override;
  FileOutcome make_directories(const std::string& dir) override;

 private:
  std::map<std::string, std::vector<std::byte>> files_;
  std::set<std::string> unreadable_;
  Fault fault_ = Fault::WriteFails;
  int faults_left_ = 0;
  int completed_writes_ = 0;
};

}  // namespace zentrip
