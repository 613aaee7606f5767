// The one CRC-32 of the project (zlib's, the IEEE 802.3 polynomial), as the ZIP format and the
// preferences file store it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zentrip {

// Any length: zlib takes 32-bit lengths, so longer input is fed in pieces.
uint32_t crc32_of(std::span<const std::byte> bytes);

}  // namespace zentrip
