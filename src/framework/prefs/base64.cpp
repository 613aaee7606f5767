// Base64 out through a table of letter pairs, in through GLib's decoder (GLib is in every process
// already, through the mixer's libraries). The decoder skips what is not Base64, so the text is checked first.
#include "framework/prefs/base64.h"

#include <glib.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zentrip {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two letters of every 12 bits: a backup of a large store is encoded two lookups per three bytes.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return pairs;
}();

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The number of '=' at the end, or -1 when the text is not canonical Base64. The decoder would skip
// white space and stray letters and accept '=' inside a block; neither is a backup we wrote.
int padding_of(std::string_view text) {
  if (text.size() % 4 != 0) return -1;
  int padding = 0;
  while (padding < 2 && !text.empty() && text[text.size() - 1 - static_cast<size_t>(padding)] == '=') ++padding;
  for (size_t i = 0; i + static_cast<size_t>(padding) < text.size(); ++i) {
    if (!in_alphabet(text[i])) return -1;
  }
  return padding;
}

}  // namespace

std::string encode_base64(std::span<const std::byte> bytes) {
  std::string out;
  encode_base64(bytes, out);
  return out;
}

void encode_base64(std::span<const std::byte> bytes, std::string& out) {
  out.clear();
  // A backup of 1.5 GiB is not a preferences file.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX / 4 * 3)) return;
  out.resize((bytes.size() + 2) / 3 * 4);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* to = out.data();
  const size_t whole = bytes.size() / 3 * 3;
  size_t i = 0;
  // Two groups from one eight-byte load while eight bytes are left to read.
  for (; i + 8 <= bytes.size(); i += 6, to += 8) {
    uint64_t word = 0;
    for (size_t k = 0; k < 8; ++k) word = word << 8 | in[i + k];
    const auto first = static_cast<uint32_t>(word >> 40);
    const auto second = static_cast<uint32_t>(word >> 16) & 0xFFFFFFu;
    std::memcpy(to, kPairs[first >> 12].data(), 2);
    std::memcpy(to + 2, kPairs[first & 0xFFF].data(), 2);
    std::memcpy(to + 4, kPairs[second >> 12].data(), 2);
    std::memcpy(to + 6, kPairs[second & 0xFFF].data(), 2);
  }
  for (; i < whole; i += 3, to += 4) {
    const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    const std::array<char, 2>& high = kPairs[group >> 12];
    const std::array<char, 2>& low = kPairs[group & 0xFFF];
    to[0] = high[0];
    to[1] = high[1];
    to[2] = low[0];
    to[3] = low[1];
  }
  if (const size_t left = bytes.size() - whole; left > 0) {
    const uint32_t group = uint32_t{in[whole]} << 16 | (left == 2 ? uint32_t{in[whole + 1]} << 8 : 0);
    to[0] = kAlphabet[group >> 18];
    to[1] = kAlphabet[(group >> 12) & 63];
    to[2] = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    to[3] = '=';
  }
}

std::optional<std::vector<std::byte>> decode_base64(std::string_view text) {
  const int padding = padding_of(text);
  if (padding < 0 || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  if (text.empty()) return std::vector<std::byte>{};
  // The step decoder writes into our buffer (it asks for three bytes to spare): no NUL-terminated copy
  // of the text, no second allocation.
  const size_t decoded = text.size() / 4 * 3 - static_cast<size_t>(padding);
  std::vector<std::byte> out(text.size() / 4 * 3 + 3);
  gint state = 0;
  guint save = 0;
  const gsize n = g_base64_decode_step(text.data(), text.size(), reinterpret_cast<guchar*>(out.data()), &state, &save);
  if (n != decoded) return std::nullopt;
  out.resize(n);
  return out;
}

}  // namespace zentrip
