// JSON parsing without exceptions at the call site: the parser's error is turned into text.
#include "framework/device/json_text.h"

#include <cstdint>

namespace zentrip {
namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

// The result is a view into the caller's characters, not a copy, so it must not outlive them.
std::string_view TrimByteOrderMarks(std::string_view text) {
  while (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  while (text.ends_with(kBom)) text.remove_suffix(kBom.size());
  return text;
}

JsonText ParseJsonText(std::string_view text) {
  const std::string_view body = TrimByteOrderMarks(text);
  if (body.empty()) return JsonText{std::nullopt, "empty text"};
  try {
    return JsonText{nlohmann::json::parse(body), {}};
  } catch (const nlohmann::json::exception& e) {
    return JsonText{std::nullopt, e.what()};
  }
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07u;
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap. With two bytes left, a lead byte
    // that needs two more is refused (2 >= 2), which keeps text[i + k] in range below.
    if (extra >= text.size() - i) return false;  // cut short at the end
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The minimum is looked up by the number of continuation bytes, 1 to 3 here. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace zentrip
