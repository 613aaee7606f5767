// PNG header reading for texture sizes.
#include "engine/texture_sizes.h"

#include <array>
#include <cstring>

namespace zentrip {

// Finds a texture's pixel size from the first bytes of its PNG, without decoding the image, and
// caches the answer by path; a failed read or parse is cached as {0, 0} as well, so it is neither
// retried nor logged again.
SizeI png_size(const std::byte* data, std::size_t size) {
  static constexpr std::array<unsigned char, 8> kSig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach the end of the height field at offset 20, so be32 stays in bounds; the length
  // test must come first.
  if (size < 24 || std::memcmp(data, kSig.data(), kSig.size()) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    return {};
  }
  auto be32 = [&](std::size_t at) {
    return (std::to_integer<uint32_t>(data[at]) << 24) | (std::to_integer<uint32_t>(data[at + 1]) << 16) |
           (std::to_integer<uint32_t>(data[at + 2]) << 8) | std::to_integer<uint32_t>(data[at + 3]);
  };
  const uint32_t w = be32(16);
  const uint32_t h = be32(20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return {};
  return {static_cast<int>(w), static_cast<int>(h)};
}

SizeI TextureSizes::size(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  SizeI s;
  if (resources_) {
    if (auto bytes = resources_->read(path)) s = png_size(bytes->data(), bytes->size());
  }
  if (s.w == 0) log_.warning("[Resources] no texture " + std::string(path));
  cache_.emplace(std::string(path), s);
  return s;
}

}  // namespace zentrip
