// Store links.
#include "menus/store_links.h"

namespace zentrip::menus {

void StoreLinks::rebew() {
  if (platform_ != PlatformKind::Android && platform_ != PlatformKind::Ios) return;
  log_.info("[settei] open the store's review page");
  open("review");
}

void StoreLinks::open(const std::string& page) const {
  // Without an opener (a test's context) the request is still traced.
  if (open_page_) {
    open_page_(page);
  } else {
    trace_.emit(TraceEvent("url").add("page", page));
  }
}

}  // namespace zentrip::menus
