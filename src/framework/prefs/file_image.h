// The preferences file's byte layout: "SAVE" "DATA", the payload's CRC-32 and length (little-endian,
// stored signed), then the JSON payload. The backup entry holds the same image in Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zentrip {

inline constexpr size_t kPrefsHeaderSize = 16;

enum class ImageFault { None, TooShort, BadMagic, BadLength, CrcMismatch };

std::string_view image_fault_text(ImageFault fault);

struct DecodedImage {
  ImageFault fault = ImageFault::None;
  std::span<const std::byte> payload;  // inside the decoded bytes; empty unless fault is None
};

std::vector<std::byte> encode_image(std::span<const std::byte> payload);
// The same with the payload's CRC-32 already known, into `out`, whose buffer is reused between saves.
void encode_image(std::span<const std::byte> payload, uint32_t payload_crc, std::vector<std::byte>& out);
// Never reads past `image`; a payload shorter than the bytes that follow the header is accepted, as the
// layout names its own length.
DecodedImage decode_image(std::span<const std::byte> image);

}  // namespace zentrip
