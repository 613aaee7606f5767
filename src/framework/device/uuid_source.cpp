// Random GUIDs from a seeded stream: eight 16-bit draws, then the version and variant bits.
#include "framework/device/uuid_source.h"

namespace zentrip {

UuidBytes StreamUuidSource::next_uuid() {
  UuidBytes bytes{};
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const auto v = static_cast<uint32_t>(stream_.Range(0, 65536));
    bytes[i] = static_cast<uint8_t>(v >> 8);
    bytes[i + 1] = static_cast<uint8_t>(v & 0xFF);
  }
  mark_random_uuid(bytes);
  return bytes;
}

void mark_random_uuid(UuidBytes& bytes) {
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
}

std::string uuid_hex(const UuidBytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace zentrip
