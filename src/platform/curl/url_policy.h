// Which addresses the HTTP client may reach: https anywhere, plain http only to this machine.
// Anything else (another scheme, a malformed address, a CR or LF in a header) is refused before sending.
#pragma once

#include <string>

#include "platform/curl/curl_library.h"

namespace zentrip {

struct UrlVerdict {
  bool allowed = false;
  bool plain_http = false;  // loopback only; the transfer then goes direct, never through a proxy
  std::string reason;       // why it was refused, for the response's error text
};

// Parsed by `curl`'s own URL parser, so that it judges the URL the transfer will use.
UrlVerdict check_url(const CurlLibrary& curl, const std::string& url);

// 127.0.0.0/8, ::1 and the name localhost (which the resolver answers itself, never from DNS).
bool is_loopback_host(const std::string& host);

}  // namespace zentrip
