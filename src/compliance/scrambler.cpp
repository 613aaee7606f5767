// XOR over UTF-16 code units. The key is ASCII, so a code unit keeps its top nine bits: surrogates stay
// surrogates of the same half and the scrambled text is always valid UTF-16, hence valid UTF-8.
#include "compliance/scrambler.h"

#include <cstdint>
#include <vector>

namespace zentrip::aak {
namespace {

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Code points of valid UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      n = 1;
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      n = 2;
      cp = b0 & 0x1Fu;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      n = 3;
      cp = b0 & 0x0Fu;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      n = 4;
      cp = b0 & 0x07u;
      min = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(n) > s.size()) return std::nullopt;
    for (int k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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
