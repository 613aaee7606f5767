// How ids appear in log lines: a short prefix only, enough to tell two installs apart in a bug report.
#pragma once

#include <string>
#include <string_view>

namespace zentrip {

inline constexpr size_t kLoggedIdChars = 8;

// "player3fa85f6457174562b3fc2c963f66afa6" -> "player3f..."
inline std::string ShortId(std::string_view id) {
  if (id.size() <= kLoggedIdChars) return std::string(id);
  return std::string(id.substr(0, kLoggedIdChars)) + "...";
}

}  // namespace zentrip
