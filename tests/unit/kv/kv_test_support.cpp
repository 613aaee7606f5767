// Helpers for the key-value store tests: scratch directories, captured log lines, file bytes and
// forked children.
#include "unit/kv/kv_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zentrip::kvtest {

// Gives store tests a directory of their own, a captured log, whole-file access and a child
// process to run a check in. Setup and writing throw on failure, so a test cannot go on with a
// broken scene, while cleanup and existence checks swallow errors.
ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / "zentrip-kv-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs this writable buffer, which then holds the real
  // path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Gives the owner access again in case a test took it away; remove_all could not empty the
  // directory otherwise.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

LogLines::LogLines() {
  // The sink holds this object's address, which is why copying is deleted.
  log.set_sink([this](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
}

int LogLines::count(LogLevel level, std::string_view part) const {
  int n = 0;
  for (const auto& [lv, text] : lines) n += lv == level && text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

std::string LogLines::dump() const {
  std::string out;
  for (const auto& [level, text] : lines) out += std::string(log_level_name(level)) + ": " + text + "\n";
  return out;
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A file that cannot be opened reads as empty; file_exists tells the two apart.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string junk(size_t size, int seed) {
  std::string bytes(size, '\0');
  // Unsigned arithmetic wraps, so any seed is valid, and the same size and seed give the same
  // bytes.
  uint32_t x = 2463534242u + static_cast<uint32_t>(seed) * 7919u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xff);
  }
  return bytes;
}

int run_in_child(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  // _exit skips exit handlers and the flushing of buffers copied from the parent. Only the low 8
  // bits of the result reach the parent.
  if (pid == 0) _exit(check());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 128 + 9 = 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace zentrip::kvtest
