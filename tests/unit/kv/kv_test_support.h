// Helpers for the key-value store tests: a scratch directory, a log that keeps its lines, whole-file
// reads and writes, and running a check in a forked child.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace zentrip::kvtest {

// A fresh directory under the test temp dir, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

struct LogLines {
  LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Lines of that level containing `part` (every line of the level when `part` is empty).
  int count(LogLevel level, std::string_view part = {}) const;
  std::string dump() const;

  Log log;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

bool file_exists(const std::string& path);
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
// Bytes that are plainly not a database, different for each seed.
std::string junk(size_t size, int seed);

// Runs `check` in a forked child and returns its exit status (or 128 + the signal that ended it).
int run_in_child(const std::function<int()>& check);

}  // namespace zentrip::kvtest
