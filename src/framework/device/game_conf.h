// The app configuration "GameConf.json" from the package's assets: five switches with their defaults.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace zentrip {

inline constexpr std::string_view kGameConfFile = "GameConf.json";

struct GameConf {
  bool ShowVorlixAd = true;
  bool ShowExternalLinks = true;
  bool ShowContact = true;
  bool EnableFcm = false;  // starts the play-time compliance kit
  bool IsCn = true;        // picks the privacy page of the Chinese edition on Android

  friend bool operator==(const GameConf&, const GameConf&) = default;
};

// Members missing from the object keep their defaults; other members are ignored. Text that is not a
// JSON object, or a known member that is not a boolean, gives the reason instead.
std::variant<GameConf, std::string> ParseGameConf(std::string_view text);

}  // namespace zentrip
