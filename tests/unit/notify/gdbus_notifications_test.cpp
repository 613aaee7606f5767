// Desktop notifications over a real session bus that has no notification service on it, and over no
// bus at all: nothing blocks, nothing crashes, and the player's log gets one line.
#include "platform/desktop/gdbus_notifications.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

// A private session bus for the test's lifetime, as the desktop session would give the game.
class PrivateBus {
 public:
  PrivateBus() {
    FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!p) return;
    char line[512];
    if (fgets(line, sizeof line, p)) address_ = std::string(line, strcspn(line, "\n"));
    if (fgets(line, sizeof line, p)) pid_ = std::atoi(line);
    pclose(p);
  }
  ~PrivateBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
};

// Polls as the frame loop would, for at most `seconds` of real time, until `done` says so.
template <typename Done>
void poll_for(GdbusNotifications& n, double seconds, Done done) {
  const auto start = std::chrono::steady_clock::now();
  for (double t = 0.0; t < seconds && !done();
       t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()) {
    n.poll(t);
  }
}

TEST(GdbusNotifications, ABusWithoutANotificationServiceCostsOneLogLine) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  kvtest::LogLines logs;
  {
    GdbusNotifications n(logs.log);
    n.register_channel({"channelId", "Runwick", "This is a game", true});
    n.schedule({"Runwick", "ready", 1, 0.0, "channelId"});
    const auto told = [&] { return logs.count(LogLevel::Info, "no notification service answers") > 0; };
    poll_for(n, 5.0, told);
    EXPECT_TRUE(told());
    n.schedule({"Runwick", "again", 1, 0.0, "channelId"});
    poll_for(n, 0.5, [] { return false; });
    n.cancel_all();
  }
  EXPECT_EQ(logs.count(LogLevel::Info, "no notification service answers"), 1) << logs.dump();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(GdbusNotifications, NoBusAtAllIsOneLogLineToo) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zentrip-bus", 1);
  kvtest::LogLines logs;
  {
    GdbusNotifications n(logs.log);
    n.schedule({"Runwick", "ready", 1, 0.0, "channelId"});
    poll_for(n, 2.0, [&] { return logs.count(LogLevel::Info, "no notification service answers") > 0; });
    n.schedule({"Runwick", "again", 1, 0.0, "channelId"});
    poll_for(n, 0.2, [] { return false; });
  }
  EXPECT_EQ(logs.count(LogLevel::Info, "no notification service answers"), 1) << logs.dump();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace zentrip
