// The one tracker plug-in: a list of adapters, each report forwarded to all of them in registration order.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ads/trackers/lumakit_tracker_template.h"

namespace zentrip::ads {

class AddonBroadcast final : public LumakitTrackerTemplate {
 public:
  // Adds a T made from `args` unless an adapter of exactly that type is registered already.
  // True when it was added.
  template <class T, class... Args>
  bool RegisterAddon(Args&&... args) {
    for (const auto& addon : addons) {
      const LumakitTrackerTemplate& registered = *addon;
      if (typeid(registered) == typeid(T)) return false;
    }
    addons.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return true;
  }

  void Init() override;
  // The first adapter's channel, or "vorlix" without adapters.
  std::string GetChannelID() override;
  void RecordUser() override;
  void RecordServer(const std::string& serverName) override;
  void OnRecordAdEvent(ADAnalyticsType adType, bool isSuccess) override;
  void OnRecordEvent(const std::string& EventName) override;

  std::vector<std::unique_ptr<LumakitTrackerTemplate>> addons;
};

}  // namespace zentrip::ads
