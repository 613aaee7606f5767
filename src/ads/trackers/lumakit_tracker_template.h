// The tracker base: six reports, each doing nothing unless an adapter says otherwise; the channel
// defaults to "vorlix". It is also what the ad manager reports shown advertisements to.
#pragma once

#include <string>
#include <string_view>

#include "ads/ad_analytics_type.h"

namespace zentrip::ads {

inline constexpr std::string_view kDefaultChannelID = "vorlix";

class LumakitTrackerTemplate : public AdEventRecorder {
 public:
  virtual void Init() {}
  virtual std::string GetChannelID() { return std::string(kDefaultChannelID); }
  virtual void RecordUser() {}
  virtual void RecordServer(const std::string& /*serverName*/) {}
  void OnRecordAdEvent(ADAnalyticsType /*adType*/, bool /*isSuccess*/) override {}
  virtual void OnRecordEvent(const std::string& /*EventName*/) {}
};

}  // namespace zentrip::ads
