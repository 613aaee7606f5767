// The desktop stand-in of the framework's Java utility class: package assets, an install-bound device
// checksum, app facts, Base64, and the share sheet, alert, broadcast and quit handed to the app's hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework_desktop/device_checksum.h"
#include "framework_desktop/package_assets.h"
#include "platform/desktop/desktop_java_bridge.h"

namespace zentrip {

struct DesktopAppInfo {
  std::string name = "Zentrip";
  std::string version;
  bool debug = false;
};

// What the desktop does for the calls that reach outside the game; a missing hook is logged instead.
struct DesktopUtilityHooks {
  std::function<void(const std::string& text, const std::string& image_path)> share;
  std::function<void(const std::string& title, const std::string& desc)> alert;
  std::function<void(int32_t code, const std::string& command)> broadcast;
  std::function<void()> quit;  // the app's normal quit: state saved, loop ended
};

class DesktopCoreUtils final : public JavaClassHost {
 public:
  DesktopCoreUtils(const PackageAssets& assets, DeviceChecksum& checksum, const Log& log, DesktopAppInfo info,
                   DesktopUtilityHooks hooks);

  // Hosts this stand-in under the utility class's name.
  void host_on(DesktopJavaBridge& bridge);

  JavaResult call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) override;

 private:
  using Args = std::span<const JavaArg>;
  JavaResult read_text_file_from_assets(Args args);
  JavaResult get_device_crc(Args args);
  JavaResult get_app_name(Args args);
  JavaResult get_app_version(Args args);
  JavaResult is_debug_version(Args args);
  JavaResult encode_base64_text(Args args);
  JavaResult decode_base64_text(Args args);
  JavaResult broadcast_command(Args args);
  JavaResult open_share_dialog(Args args);
  JavaResult show_alert_dialog(Args args);
  JavaResult exec_application_quit(Args args);

  struct Method {
    std::string_view name;
    JavaType returns;
    bool (*takes)(Args);
    JavaResult (DesktopCoreUtils::*run)(Args);
  };
  static const Method kMethods[];

  const PackageAssets& assets_;
  DeviceChecksum& checksum_;
  const Log& log_;
  DesktopAppInfo info_;
  DesktopUtilityHooks hooks_;
};

}  // namespace zentrip
