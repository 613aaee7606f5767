// Which of the game's platform branches runs: desktop takes the "elsewhere" branches.
#pragma once

#include <optional>
#include <string_view>

namespace zentrip {

enum class PlatformKind { Desktop, Android, Ios };

inline std::optional<PlatformKind> parse_platform_kind(std::string_view s) {
  if (s == "desktop") return PlatformKind::Desktop;
  if (s == "android") return PlatformKind::Android;
  if (s == "ios") return PlatformKind::Ios;
  return std::nullopt;
}

}  // namespace zentrip
