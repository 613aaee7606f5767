// The game's constant addresses `GameConsts`: the store page, the review page and the privacy policy
// by platform, and the app's package identifier. Every address is a setting with a built-in value.
#pragma once

#include <string>

#include "menus/share_text.h"
#include "platform/platform_kind.h"

namespace zentrip::menus {

struct LinkSettings {
  std::string ios_store_id = "0000000000";
  std::string ios_app_page = "itms-apps://apps.invalid/app/id";  // + the store id
  std::string ios_reviews = "itms-apps://apps.invalid/app/viewContentsUserReviews?id=";
  std::string publisher_site = "https://zentrip.invalid/";
  std::string android_policy = "https://zentrip.invalid/privacy.html";
  std::string android_policy_cn = "https://zentrip.invalid/privacy-cn.html";
  std::string ios_policy = "https://zentrip.invalid/privacy-ios.html";
  ShareAddresses share{"https://zentrip.invalid/ios", "https://zentrip.invalid/download", "https://zentrip.invalid/",
                       " #Zentrip", "https://social.invalid/intent/tweet"};
};

struct GameConsts {
  std::string BUNDLE_ID;
  std::string GAME_INFO_URL;
  std::string GAME_REVIEW_URL;
  std::string GAME_PP_URL;
};

// `is_cn`: the framework's configuration flag for the Chinese edition (the Android policy page).
GameConsts game_consts(PlatformKind platform, const std::string& bundle_id, bool is_cn, const LinkSettings& links);

}  // namespace zentrip::menus
