// dlopen and dlsym for the libcurl calls the HTTP client makes; a miss leaves the table empty.
#include "platform/curl/curl_library.h"

#include "platform/posix/shared_library.h"

namespace zentrip {

bool CurlLibrary::open(const char* soname, std::string& error) {
  // Its symbols (and those of its TLS library) stay out of the global scope.
  void* handle = open_shared_library(soname, error);
  if (handle == nullptr) return false;
  CurlLibrary calls;
  const bool bound = bind_symbol(handle, calls.global_init, "curl_global_init", error) &&
                     bind_symbol(handle, calls.global_cleanup, "curl_global_cleanup", error) &&
                     bind_symbol(handle, calls.version_info, "curl_version_info", error) &&
                     bind_symbol(handle, calls.multi_init, "curl_multi_init", error) &&
                     bind_symbol(handle, calls.multi_cleanup, "curl_multi_cleanup", error) &&
                     bind_symbol(handle, calls.multi_add_handle, "curl_multi_add_handle", error) &&
                     bind_symbol(handle, calls.multi_remove_handle, "curl_multi_remove_handle", error) &&
                     bind_symbol(handle, calls.multi_perform, "curl_multi_perform", error) &&
                     bind_symbol(handle, calls.multi_info_read, "curl_multi_info_read", error) &&
                     bind_symbol(handle, calls.easy_init, "curl_easy_init", error) &&
                     bind_symbol(handle, calls.easy_cleanup, "curl_easy_cleanup", error) &&
                     bind_symbol(handle, calls.easy_setopt, "curl_easy_setopt", error) &&
                     bind_symbol(handle, calls.easy_getinfo, "curl_easy_getinfo", error) &&
                     bind_symbol(handle, calls.easy_pause, "curl_easy_pause", error) &&
                     bind_symbol(handle, calls.easy_strerror, "curl_easy_strerror", error) &&
                     bind_symbol(handle, calls.slist_append, "curl_slist_append", error) &&
                     bind_symbol(handle, calls.slist_free_all, "curl_slist_free_all", error) &&
                     bind_symbol(handle, calls.url, "curl_url", error) &&
                     bind_symbol(handle, calls.url_set, "curl_url_set", error) &&
                     bind_symbol(handle, calls.url_get, "curl_url_get", error) &&
                     bind_symbol(handle, calls.url_cleanup, "curl_url_cleanup", error) &&
                     bind_symbol(handle, calls.free, "curl_free", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    close_shared_library(handle);  // nothing of it was called yet
    return false;
  }
  *this = calls;
  return true;
}

}  // namespace zentrip
