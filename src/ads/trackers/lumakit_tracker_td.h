// The analytics adapter: on Android it loads "TDConf.json", initialises the analytics service and
// registers the device's user; on every platform it sends "adevent" for each shown advertisement.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ads/trackers/lumakit_tracker_template.h"
#include "ads/trackers/qtd_config.h"
#include "engine/log.h"
#include "framework/device/lk_core_utils.h"
#include "platform/analytics.h"
#include "platform/platform_kind.h"

namespace zentrip::ads {

// Ids from the settings file; each one given replaces the packaged placeholder.
struct AnalyticsIds {
  std::string app_id;
  std::string channel_id;
};

class LumakitTrackerTD final : public LumakitTrackerTemplate {
 public:
  LumakitTrackerTD(LKCoreUtils& core, AnalyticsService& analytics, const Log& log, PlatformKind platform,
                   AnalyticsIds settings_ids = {})
      : core_(core), analytics_(analytics), log_(log), platform_(platform), settings_ids_(std::move(settings_ids)) {}

  // Android only, and once.
  void Init() override;
  // The configured channel once initialised (and set), else "vorlix".
  std::string GetChannelID() override;
  void RecordUser() override;
  void OnRecordAdEvent(ADAnalyticsType adType, bool isSuccess) override;

  bool m_bInitialized = false;
  std::optional<QTDConfig> mConfig;
  std::string userId = "0";

 private:
  LKCoreUtils& core_;
  AnalyticsService& analytics_;
  const Log& log_;
  PlatformKind platform_;
  AnalyticsIds settings_ids_;
};

}  // namespace zentrip::ads
