// dlopen and dlsym for the libcurl calls the HTTP client makes; a miss leaves the table empty.
#include "platform/curl/curl_library.h"

#include "platform/posix/shared_library.h"

namespace zentrip {

// Fills the table through which the HTTP client and the address policy call libcurl.
// open_call_table takes the library name, the table and the error text, and the lambda then binds
// each function by its exported name from the handle it is given. Nothing may be called through
// the table until this has returned true, because every pointer starts out null.
bool CurlLibrary::open(const char* soname, std::string& error) {
  // Its symbols (and those of its TLS library) stay out of the global scope.
  return open_call_table(soname, *this, error, [](void* handle, CurlLibrary& calls, std::string& why) {
    // The && chain stops at the first symbol that cannot be bound, so the later ones are not
    // looked up and the result is false. A call added to the struct needs its own line here, or
    // its pointer stays null even when open() succeeds.
    return bind_symbol(handle, calls.global_init, "curl_global_init", why) &&
           bind_symbol(handle, calls.global_cleanup, "curl_global_cleanup", why) &&
           bind_symbol(handle, calls.version_info, "curl_version_info", why) &&
           bind_symbol(handle, calls.multi_init, "curl_multi_init", why) &&
           bind_symbol(handle, calls.multi_cleanup, "curl_multi_cleanup", why) &&
           bind_symbol(handle, calls.multi_add_handle, "curl_multi_add_handle", why) &&
           bind_symbol(handle, calls.multi_remove_handle, "curl_multi_remove_handle", why) &&
           bind_symbol(handle, calls.multi_perform, "curl_multi_perform", why) &&
           bind_symbol(handle, calls.multi_info_read, "curl_multi_info_read", why) &&
           bind_symbol(handle, calls.easy_init, "curl_easy_init", why) &&
           bind_symbol(handle, calls.easy_cleanup, "curl_easy_cleanup", why) &&
           bind_symbol(handle, calls.easy_setopt, "curl_easy_setopt", why) &&
           bind_symbol(handle, calls.easy_getinfo, "curl_easy_getinfo", why) &&
           bind_symbol(handle, calls.easy_pause, "curl_easy_pause", why) &&
           bind_symbol(handle, calls.easy_strerror, "curl_easy_strerror", why) &&
           bind_symbol(handle, calls.slist_append, "curl_slist_append", why) &&
           bind_symbol(handle, calls.slist_free_all, "curl_slist_free_all", why) &&
           bind_symbol(handle, calls.url, "curl_url", why) && bind_symbol(handle, calls.url_set, "curl_url_set", why) &&
           bind_symbol(handle, calls.url_get, "curl_url_get", why) &&
           bind_symbol(handle, calls.url_cleanup, "curl_url_cleanup", why) &&
           bind_symbol(handle, calls.free, "curl_free", why);
  });
}

}  // namespace zentrip
