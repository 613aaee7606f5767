// Where new random ids come from: 16 bytes in the layout of a version-4 GUID.
// The desktop draws them from libuuid; headless runs from a seeded stream, so traces stay deterministic.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/random.h"

namespace zentrip {

using UuidBytes = std::array<uint8_t, 16>;

class UuidSource {
 public:
  virtual ~UuidSource() = default;
  virtual UuidBytes next_uuid() = 0;
};

// Draws from a stream of its own (never the gameplay one), so a new id never shifts a round.
class StreamUuidSource final : public UuidSource {
 public:
  explicit StreamUuidSource(RandomStream& stream) : stream_(stream) {}
  UuidBytes next_uuid() override;

 private:
  RandomStream& stream_;
};

// Sets the version (4) and variant (RFC 4122) bits, as every random GUID carries them.
void mark_random_uuid(UuidBytes& bytes);
// 32 lower-case hexadecimal digits, no hyphens.
std::string uuid_hex(const UuidBytes& bytes);

}  // namespace zentrip
