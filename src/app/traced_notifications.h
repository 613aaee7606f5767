// Every notification call traced as a "notify" event, with the moment a scheduled one falls due; the
// inner back end (the desktop's, or none in headless runs) does the showing.
#pragma once

#include <memory>
#include <optional>

#include "engine/trace.h"
#include "platform/notifications.h"

namespace zentrip::app {

class TracedNotifications final : public LocalNotifications {
 public:
  TracedNotifications(std::unique_ptr<LocalNotifications> inner, Trace& trace)
      : inner_(std::move(inner)), trace_(trace) {}
  void register_channel(const NotificationChannel& channel) override;
  void schedule(const Notification& n) override;
  void cancel_all() override;
  void poll(double now_s) override;

 private:
  std::unique_ptr<LocalNotifications> inner_;
  Trace& trace_;
  double now_ = 0.0;
  std::optional<double> due_;
};

}  // namespace zentrip::app
