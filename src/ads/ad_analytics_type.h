// What the trackers are told about an advertisement, and the one report the ad manager makes.
#pragma once

namespace zentrip::ads {

enum class ADAnalyticsType : int { BANNER = 0, INST = 1, VIDEO = 2 };

// The tracker plug-in as the ad manager sees it: one report per shown advertisement.
class AdEventRecorder {
 public:
  virtual ~AdEventRecorder() = default;
  virtual void OnRecordAdEvent(ADAnalyticsType adType, bool isSuccess) = 0;
};

}  // namespace zentrip::ads
