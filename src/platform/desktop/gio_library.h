// GIO opened through the dynamic loader with the first desktop notification: linked normally, it and
// the mount, block-id and SELinux libraries under it would be mapped and relocated before main in every
// run, while only a paused game with notifications on ever talks to the session bus. gio.h gives the
// types; the few GIO calls go through here (GLib's and GObject's own are linked as usual).
#pragma once

#include <gio/gio.h>

#include <string>

namespace zentrip {

// The Debian runtime package that ships it (libglib2.0-0) is a Depends of the game's .deb.
inline constexpr const char* kGioSoname = "libgio-2.0.so.0";

struct GioLibrary {
  decltype(&g_bus_get) bus_get = nullptr;
  decltype(&g_bus_get_finish) bus_get_finish = nullptr;
  decltype(&g_dbus_connection_call) connection_call = nullptr;
  decltype(&g_dbus_connection_call_finish) connection_call_finish = nullptr;
  decltype(&g_cancellable_new) cancellable_new = nullptr;
  decltype(&g_cancellable_cancel) cancellable_cancel = nullptr;
  decltype(&g_io_error_quark) io_error_quark = nullptr;

  // Opens `soname` and binds every call above; false with `error` set (and no pointer set) when the
  // library or one of its functions is missing. The library stays mapped for the process's life.
  bool open(const char* soname, std::string& error);
};

}  // namespace zentrip
