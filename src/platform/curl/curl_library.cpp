// dlopen and dlsym for the libcurl calls the HTTP client makes; a miss leaves the table empty.
#include "platform/curl/curl_library.h"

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

bool CurlLibrary::open(const char* soname, std::string& error) {
  // RTLD_LOCAL: its symbols (and those of its TLS library) stay out of the global scope.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string("cannot load ") + soname;
    return false;
  }
  CurlLibrary calls;
  const bool bound =
      bind(handle, calls.global_init, "curl_global_init", error) &&
      bind(handle, calls.global_cleanup, "curl_global_cleanup", error) &&
      bind(handle, calls.version_info, "curl_version_info", error) &&
      bind(handle, calls.multi_init, "curl_multi_init", error) &&
      bind(handle, calls.multi_cleanup, "curl_multi_cleanup", error) &&
      bind(handle, calls.multi_add_handle, "curl_multi_add_handle", error) &&
      bind(handle, calls.multi_remove_handle, "curl_multi_remove_handle", error) &&
      bind(handle, calls.multi_perform, "curl_multi_perform", error) &&
      bind(handle, calls.multi_info_read, "curl_multi_info_read", error) &&
      bind(handle, calls.easy_init, "curl_easy_init", error) &&
      bind(handle, calls.easy_cleanup, "curl_easy_cleanup", error) &&
      bind(handle, calls.easy_setopt, "curl_easy_setopt", error) &&
      bind(handle, calls.easy_getinfo, "curl_easy_getinfo", error) &&
      bind(handle, calls.easy_pause, "curl_easy_pause", error) &&
      bind(handle, calls.easy_strerror, "curl_easy_strerror", error) &&
      bind(handle, calls.slist_append, "curl_slist_append", error) &&
      bind(handle, calls.slist_free_all, "curl_slist_free_all", error) && bind(handle, calls.url, "curl_url", error) &&
      bind(handle, calls.url_set, "curl_url_set", error) && bind(handle, calls.url_get, "curl_url_get", error) &&
      bind(handle, calls.url_cleanup, "curl_url_cleanup", error) && bind(handle, calls.free, "curl_free", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    dlclose(handle);  // nothing of it was called yet
    return false;
  }
  *this = calls;
  return true;
}

}  // namespace zentrip
