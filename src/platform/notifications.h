// Local notifications: one channel, one scheduled notification with a delay, and cancel all. The
// owner drives the clock: poll() gets monotonic seconds and shows what has come due.
#pragma once

#include <string>

namespace zentrip {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool high_importance = true;
};

struct Notification {
  std::string title;
  std::string text;
  int badge = 0;
  double delay_s = 0.0;
  std::string channel;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void register_channel(const NotificationChannel& channel) = 0;
  // Replaces whatever was scheduled and not yet shown.
  virtual void schedule(const Notification& n) = 0;
  // Drops the scheduled one and takes down any shown.
  virtual void cancel_all() = 0;
  virtual void poll(double now_s) = 0;
};

}  // namespace zentrip
