// Base64 through OpenSSL's block coder. The block coder has no notion of padding on the way back (it
// yields zero bytes for each '='), so the text is checked here first and the padding bytes dropped.
#include "framework/prefs/base64.h"

#include <openssl/evp.h>

#include <climits>

namespace zentrip {
namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The number of '=' at the end, or -1 when the text is not canonical Base64. The block coder would
// skip surrounding white space and accept '=' inside a block; neither is a backup we wrote.
int padding_of(std::string_view text) {
  if (text.size() % 4 != 0) return -1;
  int padding = 0;
  while (padding < 2 && !text.empty() && text[text.size() - 1 - static_cast<size_t>(padding)] == '=')
    ++padding;
  for (size_t i = 0; i + static_cast<size_t>(padding) < text.size(); ++i) {
    if (!in_alphabet(text[i])) return -1;
  }
  return padding;
}

}  // namespace

std::string encode_base64(std::span<const std::byte> bytes) {
  std::string out;
  // EVP_EncodeBlock takes an int length; a backup of 1.5 GiB is not a preferences file.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX / 4 * 3)) return out;
  out.resize((bytes.size() + 2) / 3 * 4 + 1);  // plus the terminating NUL OpenSSL writes
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::vector<std::byte>> decode_base64(std::string_view text) {
  const int padding = padding_of(text);
  if (padding < 0 || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  std::vector<std::byte> out(text.size() / 4 * 3);
  if (text.empty()) return out;
  const int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
  out.resize(out.size() - static_cast<size_t>(padding));
  return out;
}

}  // namespace zentrip
