// The link pages.
#include "app/link_pages.h"

namespace zentrip::app {

namespace {
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool is_https(const std::string& url) { return starts_with(url, "https://") && url.size() > 8; }
}  // namespace

std::string link_address_problem(const std::string& url) {
  // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, are not negative and do not fall
  // under the 0x20 test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return "it holds a space or a control character";
  }
  if (is_https(url) || starts_with(url, "market://") || starts_with(url, "itms-apps://")) return {};
  return "only https:// (or a phone store's market:// and itms-apps://) addresses are opened";
}

void LinkPages::open(const std::string& page) {
  const auto it = addresses_.find(page);
  TraceEvent ev("url");
  ev.add("page", page);
  // An unknown page and a page with an empty address end the same way: the trace event has
  // launched false and no url.
  if (it == addresses_.end() || it->second.empty()) {
    log_.info("[settei] no address is set for the " + page + " page");
    trace_.emit(ev.add("launched", false));
    return;
  }
  const bool https = is_https(it->second);
  bool launched = false;
  // A store address, or an https one with no opener, leaves launched false; only an opener that
  // returns false earns the warning.
  if (!https) {
    log_.info("[settei] the " + page + " page is a store address this desktop does not open: " + it->second);
  } else if (opener_) {
    launched = opener_->open(it->second);
    if (!launched) log_.warning("[settei] the desktop could not open the " + page + " page");
  }
  trace_.emit(ev.add("url", it->second).add("launched", launched));
}

}  // namespace zentrip::app
