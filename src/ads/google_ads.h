// The banner calls the game screens make.
#pragma once

#include "ads/game_ad_manager.h"

namespace zentrip::ads {

class GoogleAds {
 public:
  explicit GoogleAds(GameAdManager& manager) : manager_(manager) {}
  void RequestBanner() { manager_.ShowBanner(); }
  void DestroyBanner() { manager_.RemoveBanner(); }

 private:
  GameAdManager& manager_;
};

}  // namespace zentrip::ads
