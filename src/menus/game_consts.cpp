// The platform-dependent addresses.
#include "menus/game_consts.h"

namespace zentrip::menus {

// Fills the addresses by joining settings with the app's identifiers; nothing is opened or
// checked. Android uses one store address for both info and review, and only there does `is_cn`
// matter. Platforms other than Android and iOS get the publisher site for all three.
GameConsts game_consts(PlatformKind platform, const std::string& bundle_id, bool is_cn, const LinkSettings& l) {
  GameConsts c;
  c.BUNDLE_ID = bundle_id;
  switch (platform) {
    case PlatformKind::Android:
      c.GAME_INFO_URL = "market://details?id=" + bundle_id;
      c.GAME_REVIEW_URL = c.GAME_INFO_URL;
      c.GAME_PP_URL = is_cn ? l.android_policy_cn : l.android_policy;
      break;
    case PlatformKind::Ios:
      c.GAME_INFO_URL = l.ios_app_page + l.ios_store_id;
      c.GAME_REVIEW_URL = l.ios_reviews + l.ios_store_id + "&pageNumber=0&sortOrdering=2&mt=8";
      c.GAME_PP_URL = l.ios_policy;
      break;
    default:
      c.GAME_INFO_URL = l.publisher_site;
      c.GAME_REVIEW_URL = l.publisher_site;
      c.GAME_PP_URL = l.publisher_site;
      break;
  }
  return c;
}

}  // namespace zentrip::menus
