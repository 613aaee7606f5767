// dlopen and dlsym for the GIO calls the notifications make; a miss leaves the table empty.
#include "platform/desktop/gio_library.h"

#include "platform/posix/shared_library.h"

namespace zentrip {

bool GioLibrary::open(const char* soname, std::string& error) {
  return open_call_table(soname, *this, error, [](void* handle, GioLibrary& calls, std::string& why) {
    return bind_symbol(handle, calls.bus_get, "g_bus_get", why) &&
           bind_symbol(handle, calls.bus_get_finish, "g_bus_get_finish", why) &&
           bind_symbol(handle, calls.connection_call, "g_dbus_connection_call", why) &&
           bind_symbol(handle, calls.connection_call_finish, "g_dbus_connection_call_finish", why) &&
           bind_symbol(handle, calls.cancellable_new, "g_cancellable_new", why) &&
           bind_symbol(handle, calls.cancellable_cancel, "g_cancellable_cancel", why) &&
           bind_symbol(handle, calls.io_error_quark, "g_io_error_quark", why);
  });
}

}  // namespace zentrip
