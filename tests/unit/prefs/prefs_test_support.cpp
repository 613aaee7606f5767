// Helpers for the preferences store tests: byte conversions and the hand-made file image.
// The image is built field by field here, independent of the store's format code.
#include "unit/prefs/prefs_test_support.h"

#include <zlib.h>

#include <cstdint>

namespace zentrip::prefstest {
namespace {

void put_le32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

}  // namespace

Bytes bytes_of(std::string_view text) {
  Bytes out(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<std::byte>(text[i]);
  return out;
}

std::string text_of(const Bytes& bytes) {
  std::string out(bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(bytes[i]);
  return out;
}

Bytes hand_made_image(std::string_view payload) {
  Bytes out = bytes_of("SAVEDATA");
  const auto crc = static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
  put_le32(out, crc);
  put_le32(out, static_cast<uint32_t>(payload.size()));
  const Bytes body = bytes_of(payload);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string int_body(std::string_view key, int value) {
  const std::string k(key);
  return R"({"intPool":{")" + k + R"(":{"Key":")" + k + R"(","Value":)" + std::to_string(value) + "}}}";
}

}  // namespace zentrip::prefstest
