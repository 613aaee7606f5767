// XOR over UTF-16 code units. The key is ASCII, so a code unit keeps its top nine bits: surrogates stay
// surrogates of the same half and the scrambled text is always valid UTF-16, hence valid UTF-8.
#include "compliance/scrambler.h"

#include <cstdint>
#include <vector>

#include "compliance/utf8.h"

namespace zentrip::aak {
namespace {

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string scrambler_key_from_setting(std::string_view setting, const Log& log) {
  bool ok = setting.size() == kScramblerKeyLength;
  for (const char c : setting) ok = ok && upper_hex(c);
  if (ok) return std::string(setting);
  if (!setting.empty()) {
    log.warning(
        "[SharedPreferences] the scrambler key setting is not 32 upper-case hex digits; the built-in key is used");
  }
  return std::string(kBuiltInScramblerKey);
}

std::optional<std::string> scramble(std::string_view text, std::string_view key) {
  const std::optional<std::vector<char32_t>> cps = decode_utf8(text);
  if (!cps || key.empty()) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  std::size_t unit = 0;  // position in UTF-16 code units
  const auto k = [&key](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(key[i % key.size()]));
  };
  for (const char32_t cp : *cps) {
    if (cp < 0x10000) {
      append_utf8(out, cp ^ k(unit++));
      continue;
    }
    const char32_t v = cp - 0x10000;
    const char32_t high = (0xD800 + (v >> 10)) ^ k(unit++);
    const char32_t low = (0xDC00 + (v & 0x3FF)) ^ k(unit++);
    append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
  }
  return out;
}

}  // namespace zentrip::aak
