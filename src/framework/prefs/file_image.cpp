// Builds and checks the preferences file image: magic, CRC and length fields, payload bounds.
// Fields are assembled byte by byte, so the layout is the same on any host byte order.
#include "framework/prefs/file_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "framework/core/crc32.h"

namespace zentrip {
namespace {

constexpr std::array<char, 8> kMagic = {'S', 'A', 'V', 'E', 'D', 'A', 'T', 'A'};

void put_u32(std::vector<std::byte>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::byte>((value >> shift) & 0xffu));
}

uint32_t get_u32(std::span<const std::byte> bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= std::to_integer<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

}  // namespace

std::string_view image_fault_text(ImageFault fault) {
  switch (fault) {
    case ImageFault::None:
      return "intact";
    case ImageFault::TooShort:
      return "too short for its header";
    case ImageFault::BadMagic:
      return "not a preferences file (bad magic)";
    case ImageFault::BadLength:
      return "payload length outside the file";
    case ImageFault::CrcMismatch:
      return "payload CRC mismatch";
  }
  return "unknown fault";
}

std::vector<std::byte> encode_image(std::span<const std::byte> payload) {
  std::vector<std::byte> out;
  encode_image(payload, crc32_of(payload), out);
  return out;
}

void encode_image(std::span<const std::byte> payload, uint32_t payload_crc, std::vector<std::byte>& out) {
  out.clear();
  out.reserve(kPrefsHeaderSize + payload.size());
  for (const char c : kMagic) out.push_back(static_cast<std::byte>(c));
  put_u32(out, payload_crc);
  put_u32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

DecodedImage decode_image(std::span<const std::byte> image) {
  if (image.size() < kPrefsHeaderSize) return {ImageFault::TooShort, {}};
  if (std::memcmp(image.data(), kMagic.data(), kMagic.size()) != 0) return {ImageFault::BadMagic, {}};
  const uint32_t stored_crc = get_u32(image, 8);
  // The field is signed on disk: a negative length (top bit set) must not pass as a huge unsigned one.
  const auto length = static_cast<int32_t>(get_u32(image, 12));
  if (length < 0 || static_cast<size_t>(length) > image.size() - kPrefsHeaderSize) return {ImageFault::BadLength, {}};
  const std::span<const std::byte> payload = image.subspan(kPrefsHeaderSize, static_cast<size_t>(length));
  // Both sides unsigned: the file's signed CRC is the same 32 bits as zlib's unsigned one.
  if (crc32_of(payload) != stored_crc) return {ImageFault::CrcMismatch, {}};
  return {ImageFault::None, payload};
}

}  // namespace zentrip
