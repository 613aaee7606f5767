// libcurl opened through the dynamic loader when the first client is made: linked normally, it and its
// TLS, Kerberos and crypto libraries would be mapped and relocated before main in every run, while only
// the Parse cloud back end uses it. curl.h gives the types and constants; the calls go through here.
#pragma once

#include <curl/curl.h>

#include <string>

namespace zentrip {

// The Debian runtime package that ships it is a Depends of the game's .deb (cmake/deb.cmake).
inline constexpr const char* kLibcurlSoname = "libcurl.so.4";

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_version_info) version_info = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_pause) easy_pause = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;

  // Opens `soname` and binds every call above; false with `error` set when the library or one of its
  // functions is missing, and then no pointer is set. The library stays mapped for the process's life:
  // curl's TLS back end registers exit handlers that must still find their code.
  bool open(const char* soname, std::string& error);
};

}  // namespace zentrip
