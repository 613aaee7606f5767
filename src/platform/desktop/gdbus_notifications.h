// Local notifications on the desktop: the session bus's notification service, called without ever
// waiting on it. The scheduled one is shown when its monotonic deadline passes while the game runs.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/desktop/gio_library.h"
#include "platform/notifications.h"

namespace zentrip {

class GdbusNotifications final : public LocalNotifications {
 public:
  explicit GdbusNotifications(const Log& log);
  ~GdbusNotifications() override;
  GdbusNotifications(const GdbusNotifications&) = delete;
  GdbusNotifications& operator=(const GdbusNotifications&) = delete;

  void register_channel(const NotificationChannel& channel) override { app_name_ = channel.name; }
  void schedule(const Notification& n) override;
  void cancel_all() override;
  // Runs what the bus answered (one non-blocking turn of GLib's default context) and shows what is due.
  void poll(double now_s) override;

 private:
  void connect();
  static void on_bus(GObject*, GAsyncResult* result, gpointer self);
  static void on_notified(GObject* source, GAsyncResult* result, gpointer self);
  void show(const Notification& n);
  void close_shown();
  void unavailable(const std::string& why);

  const Log& log_;
  GioLibrary gio_;
  GCancellable* cancel_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  bool bus_failed_ = false;
  bool told_ = false;  // the one log line when nobody answers
  std::string app_name_ = "Runwick";
  std::optional<Notification> pending_;
  double due_ = 0.0;
  double now_ = 0.0;
  uint32_t shown_ = 0;
  bool awaiting_id_ = false;
  bool close_when_shown_ = false;
};

}  // namespace zentrip
