// The ad layer's rewarded-video component as the game ad manager uses it. On desktop a sponsor
// break stands behind it; the platform's ad bridge replaces it without the callers noticing.
#pragma once

#include <functional>

namespace zentrip::ads {

class RewardAdComponent {
 public:
  virtual ~RewardAdComponent() = default;
  virtual bool IsVideoAdAvaliable() = 0;
  // Exactly one of the two callbacks runs, once, after the video closed.
  virtual void ShowRewardAd(std::function<void()> success, std::function<void()> fail) = 0;
  virtual void RequestReward() = 0;
  // True from ShowRewardAd until its callback ran.
  virtual bool showing() const = 0;
};

}  // namespace zentrip::ads
