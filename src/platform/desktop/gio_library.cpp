// dlopen and dlsym for the GIO calls the notifications make; a miss leaves the table empty.
#include "platform/desktop/gio_library.h"

#include "platform/posix/shared_library.h"

namespace zentrip {

bool GioLibrary::open(const char* soname, std::string& error) {
  void* handle = open_shared_library(soname, error);
  if (handle == nullptr) return false;
  GioLibrary calls;
  const bool bound = bind_symbol(handle, calls.bus_get, "g_bus_get", error) &&
                     bind_symbol(handle, calls.bus_get_finish, "g_bus_get_finish", error) &&
                     bind_symbol(handle, calls.connection_call, "g_dbus_connection_call", error) &&
                     bind_symbol(handle, calls.connection_call_finish, "g_dbus_connection_call_finish", error) &&
                     bind_symbol(handle, calls.cancellable_new, "g_cancellable_new", error) &&
                     bind_symbol(handle, calls.cancellable_cancel, "g_cancellable_cancel", error) &&
                     bind_symbol(handle, calls.io_error_quark, "g_io_error_quark", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    close_shared_library(handle);  // nothing of it was called yet
    return false;
  }
  *this = calls;
  return true;
}

}  // namespace zentrip
