// The framework's device side on the desktop: the Java bridge with the utility class's stand-in, the
// utility calls over it, the analytics sink with the tracker manager, the rating routine and the start
// counter. Headless runs draw ids from a seeded stream, so their traces stay the same run to run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/trackers/lumakit_tracker_mgr.h"
#include "engine/random.h"
#include "framework/device/framework_utils.h"
#include "framework/device/lk_core_utils.h"
#include "framework/device/lumakit_app_rate.h"
#include "framework/device/lumakit_native_share.h"
#include "framework/device/start_counter.h"
#include "framework/device/uuid_source.h"
#include "framework/resources/streaming_asset_stream.h"
#include "framework_desktop/desktop_core_utils.h"
#include "framework_desktop/device_checksum.h"
#include "framework_desktop/package_assets.h"
#include "platform/desktop/desktop_ad_bridge.h"
#include "platform/desktop/desktop_java_bridge.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/files.h"
#include "platform/kv_store.h"
#include "platform/network.h"
#include "platform/platform_kind.h"
#include "platform/sdl/sdl_screen_capture.h"

namespace zentrip::app {

struct DeviceSetup {
  Engine* engine = nullptr;
  const Log* log = nullptr;
  KvStore* store = nullptr;
  XPlayerStore* prefs = nullptr;
  Network* network = nullptr;
  FileSystem* files = nullptr;
  ResourceSource* resources = nullptr;  // what a screenshot draws with
  std::string package_path;
  std::string asset_override;  // test fixture: DIR/assets/NAME in place of the package's entry
  std::string data_dir;
  PlatformKind platform = PlatformKind::Desktop;
  std::string language;  // the engine's name of the device language
  std::string app_version;
  uint64_t seed = 1;
  bool headless = false;
  std::function<void()> request_quit;
  ads::AnalyticsIds analytics_ids;  // from the settings file; never logged
};

class FrameworkDevices {
 public:
  explicit FrameworkDevices(const DeviceSetup& setup);
  FrameworkDevices(const FrameworkDevices&) = delete;
  FrameworkDevices& operator=(const FrameworkDevices&) = delete;

  DesktopJavaBridge& bridge() { return bridge_; }
  DesktopAdBridge& ad_bridge() { return ad_bridge_; }
  // The package's streaming-asset reader, built when the ad layer first asks for it.
  void init_streaming_assets();
  LKCoreUtils& core() { return core_; }
  FrameworkUtils& utils() { return utils_; }
  ads::LumakitTrackerMgr& trackers() { return trackers_; }
  LumakitAppRate& app_rate() { return app_rate_; }
  StartCounter& start_counter() { return start_counter_; }
  LumakitNativeShare& share() { return share_; }

 private:
  RandomStream id_stream_;
  std::unique_ptr<UuidSource> uuids_;
  PackageAssets assets_;
  DeviceChecksum checksum_;
  DesktopCoreUtils stand_in_;
  DesktopJavaBridge bridge_;
  DesktopAdBridge ad_bridge_;
  StreamingAssetStream streaming_;
  std::string package_path_;
  const Log& log_;
  FrameworkUtils utils_;
  LKCoreUtils core_;
  JsonlAnalytics analytics_;
  ads::LumakitTrackerMgr trackers_;
  LumakitAppRate app_rate_;
  StartCounter start_counter_;
  SdlScreenCapture capture_;
  SdlImageFiles image_files_;
  LumakitNativeShare share_;
};

}  // namespace zentrip::app
