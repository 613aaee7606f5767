// Forwarding every report to the adapters in list order.
#include "ads/trackers/addon_broadcast.h"

namespace zentrip::ads {

// Fans each report out to the registered adapters one after another, so a call returns only after
// the last adapter has. With an empty list the reports do nothing. The channel id needs a single
// answer, so only the front adapter is asked.
void AddonBroadcast::Init() {
  for (const auto& addon : addons) addon->Init();
}

std::string AddonBroadcast::GetChannelID() {
  // front() on an empty vector is undefined, so this check must come first.
  if (addons.empty()) return std::string(kDefaultChannelID);
  return addons.front()->GetChannelID();
}

void AddonBroadcast::RecordUser() {
  for (const auto& addon : addons) addon->RecordUser();
}

void AddonBroadcast::RecordServer(const std::string& serverName) {
  for (const auto& addon : addons) addon->RecordServer(serverName);
}

void AddonBroadcast::OnRecordAdEvent(ADAnalyticsType adType, bool isSuccess) {
  for (const auto& addon : addons) addon->OnRecordAdEvent(adType, isSuccess);
}

void AddonBroadcast::OnRecordEvent(const std::string& EventName) {
  for (const auto& addon : addons) addon->OnRecordEvent(EventName);
}

}  // namespace zentrip::ads
