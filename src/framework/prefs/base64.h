// Standard Base64 (RFC 4648, with padding) for the preferences backup entry; decoded through OpenSSL.
// Decoding is strict: a text that is not exactly canonical Base64 gives nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

std::string encode_base64(std::span<const std::byte> bytes);
// The same into `out`, whose buffer is reused: a large backup is not paged in anew at every save.
void encode_base64(std::span<const std::byte> bytes, std::string& out);
// nullopt for a length that is not a multiple of 4, a character outside the alphabet, or misplaced '='.
std::optional<std::vector<std::byte>> decode_base64(std::string_view text);

}  // namespace zentrip
