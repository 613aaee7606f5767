// The SQLite store under a killed process: every acknowledged write survives, no value is ever torn,
// and a group cut short leaves none of its entries behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

using kvtest::file_exists;
using kvtest::LogLines;
using kvtest::ScratchDir;

// Long enough to need overflow pages, and each one names its number throughout, so a torn or mixed
// value cannot pass for a whole one.
std::string label(int32_t n) {
  const std::string unit = "#" + std::to_string(n) + ";";
  std::string text;
  while (text.size() < 3000) text += unit;
  return text;
}

// A writer in a child process that acknowledges each finished write over a pipe; the parent kills it.
class KilledWriter {
 public:
  // `body` runs in the child with the store and a callback that acknowledges one value.
  using Body = std::function<void(SqliteKvStore&, const std::function<void(int32_t)>&)>;

  KilledWriter(const std::string& dir, const Body& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    if (pid_ == 0) {
      close(fds[0]);
      Log quiet;
      SqliteKvStore store(dir, quiet);
      const auto ack = [fd = fds[1]](int32_t value) {
        if (write(fd, &value, sizeof value) != sizeof value) _exit(2);
      };
      body(store, ack);
      // The body never ends on its own; a child left running is only there to be killed.
      for (;;) pause();
    }
    close(fds[1]);
    read_fd_ = fds[0];
  }
  ~KilledWriter() {
    if (pid_ > 0) kill_now();
    if (read_fd_ >= 0) close(read_fd_);
  }
  KilledWriter(const KilledWriter&) = delete;
  KilledWriter& operator=(const KilledWriter&) = delete;

  bool started() const { return pid_ > 0 && read_fd_ >= 0; }

  // The next acknowledged value, or nothing once the child is gone.
  bool next_ack(int32_t& value) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
      const ssize_t n = read(read_fd_, bytes + got, sizeof value - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  void kill_now() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
};

TEST(SqliteKvStoreKillTest, AcknowledgedWritesSurviveAndNothingIsTorn) {
  constexpr int kRounds = 25;
  ScratchDir dir;
  int32_t previous = 0;
  for (int round = 0; round < kRounds; ++round) {
    // From one write to a few hundred, so some kills land inside the child's checkpoints.
    const int acks_before_kill = 1 + (round * 53) % 400;
    SCOPED_TRACE("round " + std::to_string(round) + ", kill after " + std::to_string(acks_before_kill));
    int32_t last = 0;
    {
      KilledWriter child(dir.path(), [](SqliteKvStore& store, const std::function<void(int32_t)>& ack) {
        for (int32_t n = store.get_int("counter", 0) + 1; n < 1000000; ++n) {
          store.set_int("counter", n);
          store.set_string("label", label(n));
          ack(n);
          store.maintain();
        }
      });
      ASSERT_TRUE(child.started());
      for (int i = 0; i < acks_before_kill; ++i) ASSERT_TRUE(child.next_ack(last)) << "the writer died";
      child.kill_now();
      // Acknowledgements still in the pipe were finished writes too.
      while (child.next_ack(last)) {
      }
    }
    ASSERT_GT(last, previous);

    LogLines logs;
    SqliteKvStore store(dir.path(), logs.log);
    const int32_t counter = store.get_int("counter", -1);
    const std::string text = store.get_string("label", "");
    // At most the one write after the last acknowledgement may also have landed, never less.
    ASSERT_TRUE(counter == last || counter == last + 1) << "counter " << counter << ", last ack " << last;
    EXPECT_TRUE(text == label(counter) || (counter == last + 1 && text == label(last)))
        << "label of " << text.substr(0, 40) << "... for counter " << counter;
    EXPECT_EQ(logs.lines.size(), 0u) << logs.dump();
    previous = counter;
  }
  EXPECT_FALSE(file_exists(dir.file("store.db.damaged-1")));
}

TEST(SqliteKvStoreKillTest, KilledGroupLeavesNoneOfItsEntries) {
  // The largest group outgrows the page cache, so part of it reaches the WAL before it is killed.
  for (const int writes_in_group : {1, 50, 1500}) {
    SCOPED_TRACE(std::to_string(writes_in_group) + " writes in the group");
    ScratchDir dir;
    {
      KilledWriter child(dir.path(), [](SqliteKvStore& store, const std::function<void(int32_t)>& ack) {
        store.set_int("outside", 1);
        store.begin_group();
        for (int32_t n = 1; n < 1000000; ++n) {
          store.set_int("inside", n);
          store.set_string("inside-" + std::to_string(n), label(n));
          ack(n);
        }
      });
      ASSERT_TRUE(child.started());
      int32_t last = 0;
      for (int i = 0; i < writes_in_group; ++i) ASSERT_TRUE(child.next_ack(last)) << "the writer died";
      child.kill_now();
    }
    LogLines logs;
    SqliteKvStore store(dir.path(), logs.log);
    EXPECT_EQ(store.get_int("outside", 0), 1);
    EXPECT_FALSE(store.has("inside"));
    EXPECT_FALSE(store.has("inside-1"));
    EXPECT_FALSE(store.has("inside-" + std::to_string(writes_in_group)));
    EXPECT_EQ(logs.lines.size(), 0u) << logs.dump();
  }
}

}  // namespace
}  // namespace zentrip
