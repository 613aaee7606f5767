// The address policy, on libcurl's own URL parser so that it judges the URL the transfer will use.
#include "platform/curl/url_policy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace zentrip {

namespace {

// Decides whether an address may be requested by splitting it with libcurl's parser and judging
// host, credentials and scheme in turn. check_url reads the parts through url_part and asks
// is_loopback_host only for plain http. Both deleters carry the call table, since the library's
// own release functions are reached through it, so the table must be loaded before a check and
// outlive it.
struct UrlDeleter {
  const CurlLibrary* curl;
  void operator()(CURLU* u) const { curl->url_cleanup(u); }
};
struct TextDeleter {
  const CurlLibrary* curl;
  void operator()(char* p) const { curl->free(p); }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string url_part(const CurlLibrary& curl, CURLU* u, CURLUPart part) {
  char* raw = nullptr;
  // A part the URL lacks and a failed read both give an empty string.
  if (curl.url_get(u, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  const std::unique_ptr<char, TextDeleter> owned(raw, TextDeleter{&curl});
  return std::string(raw);
}

}  // namespace

bool is_loopback_host(const std::string& host) {
  const std::string h = lower(host);
  if (h == "localhost") return true;
  if (h == "[::1]" || h == "::1") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

UrlVerdict check_url(const CurlLibrary& curl, const std::string& url) {
  UrlVerdict v;
  const std::unique_ptr<CURLU, UrlDeleter> u(curl.url(), UrlDeleter{&curl});
  // Flags of 0 let the parser guess no scheme, so "example.com/x" is refused here.
  if (!u || curl.url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    v.reason = "malformed address";
    return v;
  }
  const std::string scheme = lower(url_part(curl, u.get(), CURLUPART_SCHEME));
  const std::string host = url_part(curl, u.get(), CURLUPART_HOST);
  if (host.empty()) {
    v.reason = "address without a host";
    return v;
  }
  if (!url_part(curl, u.get(), CURLUPART_USER).empty()) {
    v.reason = "address with credentials";
    return v;
  }
  if (scheme == "https") {
    v.allowed = true;
    return v;
  }
  if (scheme == "http") {
    if (!is_loopback_host(host)) {
      v.reason = "plain http to a host other than this machine";
      return v;
    }
    v.allowed = true;
    v.plain_http = true;
    return v;
  }
  v.reason = "scheme \"" + scheme + "\" is not http or https";
  return v;
}

}  // namespace zentrip
