// The notification service over GDBus: the bus and every call asynchronous, answers run from poll().
#include "platform/desktop/gdbus_notifications.h"

#include <gio/gio.h>

namespace zentrip {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 5000;
}  // namespace

GdbusNotifications::GdbusNotifications(const Log& log) : log_(log) {}

void GdbusNotifications::connect() {
  // The bus (GIO's types, its worker thread, its modules) is started by the first notification, not
  // at launch: most sessions never schedule one, and the start costs milliseconds and megabytes.
  if (cancel_ != nullptr || bus_failed_) return;
  std::string why;
  if (!gio_.open(kGioSoname, why)) {
    log_.warning("[Notify] cannot load GIO (" + why + ")");
    bus_failed_ = true;
    return;
  }
  cancel_ = gio_.cancellable_new();
  gio_.bus_get(G_BUS_TYPE_SESSION, cancel_, &GdbusNotifications::on_bus, this);
}

GdbusNotifications::~GdbusNotifications() {
  if (cancel_ == nullptr) return;
  // Answers still on their way see the cancellation and never touch this object.
  gio_.cancellable_cancel(cancel_);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  g_object_unref(cancel_);
  if (bus_) g_object_unref(bus_);
}

void GdbusNotifications::on_bus(GObject*, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  auto* me = static_cast<GdbusNotifications*>(self);
  GDBusConnection* bus = me->gio_.bus_get_finish(result, &error);
  if (error && g_error_matches(error, me->gio_.io_error_quark(), G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  if (!bus) {
    // Said once a notification is due: a session that never gets one never hears of it.
    me->bus_failed_ = true;
    if (error) g_error_free(error);
    return;
  }
  me->bus_ = bus;
}

void GdbusNotifications::unavailable(const std::string& why) {
  if (told_) return;
  told_ = true;
  log_.info("[Notify] no notification service answers (" + why + "): notifications are not shown");
}

void GdbusNotifications::schedule(const Notification& n) {
  connect();
  pending_ = n;
  due_ = now_ + n.delay_s;
}

void GdbusNotifications::cancel_all() {
  pending_.reset();
  close_shown();
}

void GdbusNotifications::close_shown() {
  if (awaiting_id_) {
    close_when_shown_ = true;
    return;
  }
  if (shown_ == 0 || !bus_) return;
  gio_.connection_call(bus_, kService, kPath, kService, "CloseNotification", g_variant_new("(u)", shown_), nullptr,
                       G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancel_, nullptr, nullptr);
  shown_ = 0;
}

void GdbusNotifications::show(const Notification& n) {
  if (!bus_) {
    if (bus_failed_) unavailable("no session bus");
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(2));
  // A missing service answers at once instead of being started for us.
  awaiting_id_ = true;
  gio_.connection_call(bus_, kService, kPath, kService, "Notify",
                       g_variant_new("(susssasa{sv}i)", app_name_.c_str(), shown_, "", n.title.c_str(), n.text.c_str(),
                                     &actions, &hints, -1),
                       G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancel_,
                       &GdbusNotifications::on_notified, this);
}

void GdbusNotifications::on_notified(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  auto* me = static_cast<GdbusNotifications*>(self);
  // A plain cast: GIO's checked one would name a GIO symbol of its own.
  GVariant* reply = me->gio_.connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
  if (error && g_error_matches(error, me->gio_.io_error_quark(), G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  me->awaiting_id_ = false;
  if (!reply) {
    me->unavailable(error ? error->message : "no reply");
    if (error) g_error_free(error);
    return;
  }
  g_variant_get(reply, "(u)", &me->shown_);
  g_variant_unref(reply);
  // A resume came while the service was still answering: the notification it made goes at once.
  if (me->close_when_shown_) {
    me->close_when_shown_ = false;
    me->close_shown();
  }
}

void GdbusNotifications::poll(double now_s) {
  now_ = now_s;
  if (cancel_ == nullptr) return;
  g_main_context_iteration(nullptr, FALSE);
  // A notification due before the bus connected waits for it.
  if (pending_ && now_ >= due_ && (bus_ || bus_failed_)) {
    const Notification n = *pending_;
    pending_.reset();
    show(n);
  }
}

}  // namespace zentrip
