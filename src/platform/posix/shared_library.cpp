/*
 * Wraps the dl calls: a failed open explains itself, a missing symbol is only null.
 */
#include "platform/posix/shared_library.h"

#include <dlfcn.h>

namespace zentrip {

void* open_shared_library(const char* soname, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, not when first called.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror clears it, so one call's result is kept.
    const char* why = dlerror();
    error = why != nullptr ? why : std::string("cannot load ") + soname;
  }
  return handle;
}

void close_shared_library(void* handle) { dlclose(handle); }

void* find_symbol(void* handle, const char* name) { return dlsym(handle, name); }

}  // namespace zentrip
