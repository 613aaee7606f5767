// The manager's one-time start and the plug-in it makes on first use.
#include "ads/trackers/lumakit_tracker_mgr.h"

namespace zentrip::ads {

void LumakitTrackerMgr::Init() {
  if (isInit) return;
  isInit = true;
  GetPlugin().Init();
}

AddonBroadcast& LumakitTrackerMgr::GetPlugin() {
  if (!m_AddonBroadcast) {
    m_AddonBroadcast = std::make_unique<AddonBroadcast>();
    m_AddonBroadcast->RegisterAddon<LumakitTrackerTD>(core_, analytics_, log_, platform_, settings_ids_);
  }
  return *m_AddonBroadcast;
}

}  // namespace zentrip::ads
