// The analytics adapter's start-up and its ad event table.
#include "ads/trackers/lumakit_tracker_td.h"

#include <cstdint>
#include <string>

namespace zentrip::ads {

// Starts the analytics service from the packaged config and sends it ad results. Init merges the
// ids, initialises the service and only then registers the user; the config it leaves in mConfig
// is what GetChannelID reads later.
void LumakitTrackerTD::Init() {
  if (platform_ != PlatformKind::Android || m_bInitialized) return;
  // Set before the config is read, so a failed load is not retried: the ids then come from the
  // settings or go out empty.
  m_bInitialized = true;
  mConfig.emplace();
  mConfig->ReadConfig(core_.ReadTextFileFromAssets(kTDConfFile), log_);
  QTDConfigRecord& ids = mConfig->Config;
  if (!settings_ids_.app_id.empty()) ids.AnalyticsAppID = settings_ids_.app_id;
  if (!settings_ids_.channel_id.empty()) ids.AnalyticsChannelID = settings_ids_.channel_id;
  analytics_.initialise(ids.AnalyticsAppID.value_or(""), ids.AnalyticsChannelID.value_or(""), "");
  RecordUser();
  RecordServer(ids.AnalyticsChannelID.value_or(""));
}

// mConfig stays empty until Init has run on Android, so earlier calls and other platforms get the
// default.
std::string LumakitTrackerTD::GetChannelID() {
  // An unset channel would reach callers as an empty id; they get the base channel instead.
  if (mConfig && mConfig->Config.AnalyticsChannelID && !mConfig->Config.AnalyticsChannelID->empty()) {
    return *mConfig->Config.AnalyticsChannelID;
  }
  return std::string(kDefaultChannelID);
}

void LumakitTrackerTD::RecordUser() {
  userId = "android" + core_.GetDeviceCRC();
  AnalyticsProfile profile = analytics_.create_profile();
  profile.name = userId;
  profile.type = AnalyticsProfileType::Anonymous;
  analytics_.register_user(userId, profile, "");
}

void LumakitTrackerTD::OnRecordAdEvent(ADAnalyticsType adType, bool isSuccess) {
  // Interstitials and banners keep one key and vary its value, while a video varies the key: a
  // failed banner sends ad_banner_show_success=0, a failed video ad_video_show_fail=1.
  const int32_t shown = isSuccess ? 1 : 0;
  AnalyticsValues values;
  switch (adType) {
    case ADAnalyticsType::VIDEO:
      values = {{"ad_type", std::string("video")},
                {isSuccess ? "ad_video_show_success" : "ad_video_show_fail", int32_t{1}}};
      break;
    case ADAnalyticsType::INST:
      values = {{"ad_type", std::string("inst")}, {"ad_inst_show_success", shown}};
      break;
    case ADAnalyticsType::BANNER:
      values = {{"ad_type", std::string("banner")}, {"ad_banner_show_success", shown}};
      break;
    default:
      return;  // a kind this table does not know sends nothing
  }
  analytics_.send_event("adevent", values);
}

}  // namespace zentrip::ads
