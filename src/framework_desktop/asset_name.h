// Which file names the asset-reading stand-in accepts: relative, '/'-separated paths that stay inside
// the package's "assets/" folder. The name comes from callers we do not control, so it is checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrip {

inline constexpr std::string_view kAssetsPrefix = "assets/";
inline constexpr size_t kMaxAssetNameLength = 1024;

// Why the name is refused ("..", absolute, '\\', ':', control characters, empty segments), or nullopt.
std::optional<std::string> asset_name_problem(std::string_view name);

}  // namespace zentrip
