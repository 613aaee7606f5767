// The asset name check: every segment must be a plain name.
#include "framework_desktop/asset_name.h"

namespace zentrip {

std::optional<std::string> asset_name_problem(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.size() > kMaxAssetNameLength) return "name too long";
  if (name.front() == '/') return "absolute path";
  for (const char c : name) {
    if (c == '\\') return "backslash in name";
    if (c == ':') return "colon in name";
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below 0x20;
    // the cast keeps such names allowed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control character in name";
  }
  size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start becomes 2, the size, and the empty
  // segment there is refused.
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const size_t end = slash == std::string_view::npos ? name.size() : slash;
    const std::string_view segment = name.substr(start, end - start);
    if (segment == "..") return "parent folder in name";
    if (segment.empty() || segment == ".") return "empty or '.' segment in name";
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace zentrip
