// zlib's CRC-32 over a byte span of any size.
#include "framework/core/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace zentrip {

uint32_t crc32_of(std::span<const std::byte> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* at = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    const auto step = static_cast<uInt>(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, at, step);
    at += step;
    left -= step;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace zentrip
