// dlopen and dlsym for the GIO calls the notifications make; a miss leaves the table empty.
#include "platform/desktop/gio_library.h"

#include <dlfcn.h>

#include <cstring>

namespace zentrip {
namespace {

template <class Fn>
bool bind(void* handle, Fn*& fn, const char* name, std::string& error) {
  void* address = dlsym(handle, name);
  static_assert(sizeof(fn) == sizeof(address));
  std::memcpy(&fn, &address, sizeof fn);  // an object pointer to a function pointer, as dlsym's users do
  if (fn == nullptr) error = std::string("it has no ") + name;
  return fn != nullptr;
}

}  // namespace

bool GioLibrary::open(const char* soname, std::string& error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string("cannot load ") + soname;
    return false;
  }
  GioLibrary calls;
  const bool bound = bind(handle, calls.bus_get, "g_bus_get", error) &&
                     bind(handle, calls.bus_get_finish, "g_bus_get_finish", error) &&
                     bind(handle, calls.connection_call, "g_dbus_connection_call", error) &&
                     bind(handle, calls.connection_call_finish, "g_dbus_connection_call_finish", error) &&
                     bind(handle, calls.cancellable_new, "g_cancellable_new", error) &&
                     bind(handle, calls.cancellable_cancel, "g_cancellable_cancel", error) &&
                     bind(handle, calls.io_error_quark, "g_io_error_quark", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    dlclose(handle);  // nothing of it was called yet
    return false;
  }
  *this = calls;
  return true;
}

}  // namespace zentrip
