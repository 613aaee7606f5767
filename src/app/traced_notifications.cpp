// The traced notifications.
#include "app/traced_notifications.h"

namespace zentrip::app {

void TracedNotifications::register_channel(const NotificationChannel& channel) {
  trace_.emit(TraceEvent("notify").add("channel", channel.id));
  if (inner_) inner_->register_channel(channel);
}

void TracedNotifications::schedule(const Notification& n) {
  // The due time counts from the last polled time, not from a clock read here: polled at 10 with a
  // delay of 60, it falls due at 70. A later schedule overwrites it.
  due_ = now_ + n.delay_s;
  trace_.emit(TraceEvent("notify")
                  .add("schedule", n.delay_s)
                  .add("title", n.title)
                  .add("text", n.text)
                  .add("badge", n.badge)
                  .add("on", n.channel));
  if (inner_) inner_->schedule(n);
}

void TracedNotifications::cancel_all() {
  // Traced before the reset, so the event tells whether a notification was still pending.
  trace_.emit(TraceEvent("notify").add("cancel", due_.has_value()));
  due_.reset();
  if (inner_) inner_->cancel_all();
}

void TracedNotifications::poll(double now_s) {
  now_ = now_s;
  if (due_ && now_ >= *due_) {
    // Cleared first, so later polls do not trace the same notification as shown again.
    due_.reset();
    trace_.emit(TraceEvent("notify").add("shown", true));
  }
  if (inner_) inner_->poll(now_s);
}

}  // namespace zentrip::app
