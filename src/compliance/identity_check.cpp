// Name and ID-number checks of the real-name form.
#include "compliance/identity_check.h"

#include <algorithm>
#include <array>
#include <vector>

#include "compliance/utf8.h"

namespace zentrip::aak {
namespace {

// Trims and checks the real-name form's input by code point rather than by byte, so a Chinese
// character or an ideographic space counts as one unit. Both checks trim for themselves and reject
// text that does not decode as UTF-8, whereas trim_unicode() returns such text unchanged.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<char32_t> trimmed(std::vector<char32_t> cps) {
  const auto first = std::find_if_not(cps.begin(), cps.end(), is_white_space);
  cps.erase(cps.begin(), first);
  while (!cps.empty() && is_white_space(cps.back())) cps.pop_back();
  return cps;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::string trim_unicode(std::string_view text) {
  const auto cps = decode_utf8(text);
  return cps ? encode_utf8(trimmed(*cps)) : std::string(text);
}

bool checkName(std::string_view name) {
  const auto cps = decode_utf8(name);
  if (!cps) return false;
  const std::vector<char32_t> t = trimmed(*cps);
  return t.size() >= 2 &&
         std::all_of(t.begin(), t.end(), [](char32_t c) { return (c >= 0x4E00 && c <= 0x9FA5) || c == 0x00B7; });
}

bool checkIdentify(std::string_view identify) {
  const auto cps = decode_utf8(identify);
  if (!cps) return false;
  std::vector<char32_t> t = trimmed(*cps);
  // The length test comes first because the fixed indexes below rely on exactly 18 code points.
  if (t.size() != 18 || t[0] < U'1' || t[0] > U'8') return false;
  if (t[17] == U'x') t[17] = U'X';
  if (!std::all_of(t.begin(), t.begin() + 17, is_digit) || !(is_digit(t[17]) || t[17] == U'X')) return false;
  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (std::size_t i = 0; i < kWeights.size(); ++i) sum += static_cast<int>(t[i] - U'0') * kWeights[i];
  static constexpr char32_t kCheck[] = U"10X98765432";
  // The weighted sum of the first 17 digits, modulo 11, picks the expected last character:
  // remainder 0 picks 1, and 2 picks X, which is why a lower-case x was raised above.
  return kCheck[sum % 11] == t[17];
}

}  // namespace zentrip::aak
