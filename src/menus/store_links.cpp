// Store links.
#include "menus/store_links.h"

#include "platform/share_sheet.h"

namespace zentrip::menus {

void StoreLinks::rebew() {
  if (platform_ != PlatformKind::Android && platform_ != PlatformKind::Ios) return;
  log_.info("[settei] open the store's review page");
  open(consts_.GAME_REVIEW_URL);
}

void StoreLinks::open(const std::string& url) {
  trace_.emit(TraceEvent("url").add("url", url));
  if (opener_ != nullptr) opener_->open_url(url);
}

}  // namespace zentrip::menus
