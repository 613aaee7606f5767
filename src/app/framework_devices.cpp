// Building the device side: which id source, which hooks the utility stand-in gets.
#include "app/framework_devices.h"

#include "framework_desktop/libuuid_source.h"

namespace zentrip::app {

namespace {
// Its own stream: a new id never shifts the gameplay or effects sequences.
constexpr uint64_t kIdStream = 0x5a17e0003ULL;

std::unique_ptr<UuidSource> id_source(bool headless, RandomStream& stream) {
  if (headless) return std::make_unique<StreamUuidSource>(stream);
  return std::make_unique<LibuuidSource>();
}
}  // namespace

FrameworkDevices::FrameworkDevices(const DeviceSetup& s)
    : id_stream_(s.seed, kIdStream),
      uuids_(id_source(s.headless, id_stream_)),
      assets_(*s.files, s.package_path, s.asset_override),
      checksum_(*s.store, *uuids_, *s.log),
      // The share sheet, alerts and broadcasts belong to the screens that use them; until they bind them
      // the stand-in logs each call. Quitting is the app's normal quit.
      stand_in_(assets_, checksum_, *s.log, DesktopAppInfo{"Zentrip", s.app_version, false},
                DesktopUtilityHooks{.share = {}, .alert = {}, .broadcast = {}, .quit = s.request_quit}),
      ad_bridge_(*s.engine, bridge_),
      streaming_(*s.files),
      package_path_(s.package_path),
      log_(*s.log),
      utils_(*s.store, *uuids_, *s.log, s.platform),
      core_(bridge_, utils_, *s.log, s.language),
      analytics_(s.data_dir, *s.log),
      trackers_(core_, analytics_, *s.log, s.platform, s.analytics_ids),
      app_rate_(s.platform, *s.log),
      start_counter_(
          *s.engine, *s.prefs, app_rate_, [network = s.network] { return network->connected(); }, *s.log),
      // A screenshot is the scene as the screen shows it now, drawn off-screen (a window is not needed).
      capture_(*s.resources, *s.log,
               [engine = s.engine] {
                 DrawList frame;
                 engine->render(engine->output_size(), frame);
                 return frame;
               }),
      image_files_(*s.log),
      share_(*s.engine, capture_, image_files_, core_, *s.log, s.data_dir) {
  stand_in_.host_on(bridge_);
  ad_bridge_.host_on(bridge_);
  // The share screens call it by name (the results' share button, the new-character share).
  s.engine->ops().add("LumakitNativeShare", "ShareScreenShot", [this] { share_.ShareScreenShot("", "", ""); });
}

void FrameworkDevices::init_streaming_assets() {
  if (streaming_.IsInitialized()) return;
  const Result<void> r = streaming_.Initialize(package_path_);
  if (!r) log_.error("[StreamingAssetStream] " + r.error().describe());
}

}  // namespace zentrip::app
