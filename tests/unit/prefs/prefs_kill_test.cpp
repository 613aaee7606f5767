// The preferences store under a killed process: a child saves in a loop on the real disk and is killed
// after a varying number of saves; every restart must load one whole version, never a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "framework/prefs/xplayer_store.h"
#include "platform/durable_files.h"
#include "platform/posix/durable_files_posix.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

// On the pipe: a version number when its save finished, kWriting when the main file's write begins.
constexpr int32_t kWriting = 0;

// Large enough that writing the main file takes a while, and each names its version throughout, so a
// mix of two versions cannot pass for one.
std::string label(int32_t n) {
  const std::string unit = "<" + std::to_string(n) + ">";
  std::string text;
  while (text.size() < 64000) text += unit;
  return text;
}

void send(int fd, int32_t value) {
  if (write(fd, &value, sizeof value) != sizeof value) _exit(2);
}

// The disk, telling the parent when a main file write begins so some kills land inside it.
class SignallingFiles final : public DurableFiles {
 public:
  explicit SignallingFiles(int fd) : fd_(fd) {}
  FileBytes read_all(const std::string& path) override { return disk_.read_all(path); }
  using DurableFiles::write_atomic;
  FileOutcome write_atomic(const std::string& path, std::span<const std::byte> bytes,
                           const std::string& temp) override {
    send(fd_, kWriting);
    return disk_.write_atomic(path, bytes, temp);
  }
  FileOutcome move_aside(const std::string& from, const std::string& to) override { return disk_.move_aside(from, to); }
  FileOutcome remove(const std::string& path) override { return disk_.remove(path); }
  FileOutcome make_directories(const std::string& dir) override { return disk_.make_directories(dir); }

 private:
  PosixDurableFiles disk_;
  int fd_;
};

// The child: saves version after version, acknowledging each finished save over the pipe.
[[noreturn]] void save_forever(const std::string& dir, int fd) {
  Log quiet;
  SignallingFiles files(fd);
  SqliteKvStore kv(dir, quiet);
  XPlayerStore store(files, kv, quiet, dir);
  for (int32_t n = store.get_int("version") + 1; n < 1000000; ++n) {
    store.set_int("version", n);
    store.set_string("label", label(n));
    store.set_vector3("v", Vec3{static_cast<float>(n), 0.5f, static_cast<float>(-n)});
    if (store.save() != SaveOutcome::Written) _exit(3);
    send(fd, n);
  }
  _exit(0);
}

bool read_message(int fd, int32_t& value) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&value);
  while (got < sizeof value) {
    const ssize_t n = read(fd, bytes + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Runs a child until `saves` saves finished (and, with `in_write`, the next main file write began), kills
// it, and returns the last version whose save finished.
int32_t kill_after(const std::string& dir, int saves, bool in_write) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    save_forever(dir, fds[1]);
  }
  close(fds[1]);
  int32_t last = -1;
  int32_t message = 0;
  for (int done = 0; pid > 0 && (done < saves || in_write) && read_message(fds[0], message);) {
    if (message != kWriting) {
      last = message;
      ++done;
    } else if (done == saves) {
      break;
    }
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  // Acknowledgements still in the pipe were finished saves too.
  while (read_message(fds[0], message)) {
    if (message != kWriting) last = message;
  }
  close(fds[0]);
  return last;
}

TEST(PrefsKillTest, AKillAtAnyMomentLeavesOneWholeVersion) {
  constexpr int kRounds = 16;
  kvtest::ScratchDir dir;
  int32_t previous = 0;
  for (int round = 0; round < kRounds; ++round) {
    // From one save to a dozen; every other kill as the next main file write begins.
    const int saves = 1 + (round * 5) % 12;
    const bool in_write = round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(round) + ", kill after " + std::to_string(saves) + " saves" +
                 (in_write ? " as the next write begins" : ""));
    const int32_t last = kill_after(dir.path(), saves, in_write);
    ASSERT_GT(last, previous) << "the child made no progress";

    kvtest::LogLines logs;
    PosixDurableFiles files;
    SqliteKvStore kv(dir.path(), logs.log);
    XPlayerStore store(files, kv, logs.log, dir.path());
    const int32_t version = store.get_int("version", -1);
    // The save after the last acknowledgement may have finished too; nothing older may be seen.
    ASSERT_TRUE(version == last || version == last + 1) << "version " << version << ", last ack " << last;
    EXPECT_EQ(store.get_string("label"), label(version));
    EXPECT_EQ(store.get_vector3("v").z, static_cast<float>(-version));
    EXPECT_FALSE(store.model().is_loaded());
    EXPECT_EQ(logs.lines.size(), 0u) << logs.dump();
    previous = version;
  }
  EXPECT_FALSE(kvtest::file_exists(dir.file("xplayerstore.sav.bad")));
}

}  // namespace
}  // namespace zentrip
