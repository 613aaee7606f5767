// The tracker manager: makes the plug-in on first use with the analytics adapter registered, and
// initialises it once at start-up.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ads/trackers/addon_broadcast.h"
#include "ads/trackers/lumakit_tracker_td.h"

namespace zentrip::ads {

class LumakitTrackerMgr {
 public:
  LumakitTrackerMgr(LKCoreUtils& core, AnalyticsService& analytics, const Log& log, PlatformKind platform,
                    AnalyticsIds settings_ids = {})
      : core_(core), analytics_(analytics), log_(log), platform_(platform), settings_ids_(std::move(settings_ids)) {}

  // Later calls return at once.
  void Init();
  // Also what the ad manager reports to (an AdEventRecorder).
  AddonBroadcast& GetPlugin();
  std::string GetChannelID() { return GetPlugin().GetChannelID(); }

  bool isInit = false;

 private:
  LKCoreUtils& core_;
  AnalyticsService& analytics_;
  const Log& log_;
  PlatformKind platform_;
  AnalyticsIds settings_ids_;
  std::unique_ptr<AddonBroadcast> m_AddonBroadcast;
};

}  // namespace zentrip::ads
