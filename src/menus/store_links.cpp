// Store links.
#include "menus/store_links.h"

namespace zentrip::menus {

void StoreLinks::rebew() {
  if (platform_ != PlatformKind::Android && platform_ != PlatformKind::Ios) return;
  // The page's address is a setting that the settings screen brings; the request is traced.
  log_.info("[settei] open the store's review page");
  trace_.emit(TraceEvent("url").add("page", "review"));
}

}  // namespace zentrip::menus
