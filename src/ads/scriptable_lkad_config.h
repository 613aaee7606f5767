// The ad configuration asset: which component serves each ad kind and the table of ad and service
// ids, read from the package. The package carries placeholder app keys; the real ones are laid over
// the table from the player's settings and never logged.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/resources.h"

namespace zentrip::ads {

enum class E_AndroidAdPlatform : int { NONE = 0, LKADSDK = 1 };
enum class E_IOSAdPlatform : int { NONE = 0, MEDIATION = 2 };

inline constexpr std::string_view APPID_SUFFIX = ".appid";
inline constexpr std::string_view APPKEY_SUFFIX = ".appkey";
inline constexpr std::string_view BANNER_SUFFIX = ".banner";
inline constexpr std::string_view INST_SUFFIX = ".inst";
inline constexpr std::string_view VIDEO_SUFFIX = ".video";
inline constexpr std::string_view VERSION_SUFFIX = ".version";
inline constexpr std::string_view CHANNEL_SUFFIX = ".channel";
inline constexpr std::string_view TAG_LKAD = "lkad";
inline constexpr std::string_view TAG_MEDIATION = "mediation";
inline constexpr std::string_view TAG_TD = "td";
inline constexpr std::string_view TAG_TRACE = "trace";

inline constexpr std::string_view kConfigAsset = "LKAdConfigData";
inline constexpr std::string_view kIdTableResource = "AndroidConfig/LKADLocalData";

struct GameADIDItem {
  std::string Key;
  std::string Value;
};

class ScriptableLKADConfig {
 public:
  // The asset as built into the package; nullopt (with a log line) when it is absent or unreadable.
  static std::optional<ScriptableLKADConfig> Load(ResourceSource& resources, const Log& log);

  // `init_streaming_assets` makes sure the package's streaming-asset reader is up before the table is read.
  void LoadConfigureJson(ResourceSource& resources, const Log& log, const std::function<void()>& init_streaming_assets);
  // The first entry whose key equals `key` ignoring letter case.
  std::optional<std::string> GetAdConfigureID(std::string_view key) const;
  // Values from the player's settings replace the package's (placeholders); never logged.
  void LayOver(const std::map<std::string, std::string>& ids);

  int AndroidBannerPlatform = static_cast<int>(E_AndroidAdPlatform::LKADSDK);
  int AndroidInstPlatform = static_cast<int>(E_AndroidAdPlatform::LKADSDK);
  int AndroidVideoPlatform = static_cast<int>(E_AndroidAdPlatform::LKADSDK);
  int IOSBannerPlatform = static_cast<int>(E_IOSAdPlatform::MEDIATION);
  int IOSInstPlatform = static_cast<int>(E_IOSAdPlatform::MEDIATION);
  int IOSVideoAdPlatform = static_cast<int>(E_IOSAdPlatform::MEDIATION);
  std::map<std::string, std::string> AdConfigureIDs;
};

}  // namespace zentrip::ads
