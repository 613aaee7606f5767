// The framework's calls into its Java utility class: package assets, the app configuration, the device
// checksum, share sheet, alert dialogs, quitting. Calls with a result give the fallback on any failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "framework/device/framework_utils.h"
#include "framework/device/game_conf.h"
#include "platform/java_bridge.h"

namespace zentrip {

class LKCoreUtils {
 public:
  static constexpr std::string_view JAVA_CLASS = "com.orlune.lkjniutils.lkcoreutils.LKCoreUtils";

  // `system_language` is the engine's name of the device language ("ChineseSimplified", "English", ...).
  LKCoreUtils(JavaBridge& bridge, FrameworkUtils& utils, const Log& log, std::string system_language)
      : bridge_(bridge), utils_(utils), log_(log), system_language_(std::move(system_language)) {}

  // A file under the package's "assets/"; "" when it cannot be read.
  std::string ReadTextFileFromAssets(std::string_view fileName);
  // Never "unknown" or empty: a device that gives no checksum falls back to the install's user id.
  std::string GetDeviceCRC();
  std::string GetAppName();
  std::string GetAppVersion();
  bool IsDebugVersion();
  std::string EncodeBase64(std::string_view value);
  std::string DecodeBase64(std::string_view value);
  void BroadcastCommand(int32_t code, std::string_view command);
  void UnlockAchievement(std::string_view achievementId);
  void ShowAchievement();
  void SocialShare(std::string_view title, std::string_view desc, std::string_view url, std::string_view imagePath);
  void ShowAlertDialog(std::string_view title, std::string_view desc);
  void ExecApplicationQuit();
  bool JoinQQGroup();
  bool isChineseUser() const { return system_language_ == "ChineseSimplified"; }
  // Read anew on every call; a missing or broken file gives the defaults and a warning with the cause.
  GameConf GetGameConf();

 private:
  struct AssetText {
    std::string text;
    std::string error;  // why there is no text
  };
  AssetText read_asset(std::string_view fileName);
  std::string string_call(std::string_view method, JavaArgs args, std::string_view fallback);
  bool bool_call(std::string_view method, bool fallback);
  void void_call(std::string_view method, JavaArgs args);
  void warn_failure(std::string_view method, const JavaResult& result) const;

  JavaBridge& bridge_;
  FrameworkUtils& utils_;
  const Log& log_;
  std::string system_language_;
};

// The share sheet's text: "{desc} {url}" without a title, else "【{title}】\n{desc} {url}".
std::string SocialShareText(std::string_view title, std::string_view desc, std::string_view url);

}  // namespace zentrip
