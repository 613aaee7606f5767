// The checksum is SHA-256 over a fixed salt and the seed, cut to 128 bits: the seed itself never leaves.
#include "framework_desktop/device_checksum.h"

#include <sha2.h>

#include <algorithm>
#include <cstdint>

#include "framework/device/id_text.h"

namespace zentrip {
namespace {

constexpr std::string_view kSalt = "zentrip/device-checksum/1:";

bool is_seed(std::string_view s) {
  return s.size() == 32 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string salted_hash(std::string_view seed) {
  const std::string input = std::string(kSalt) + std::string(seed);
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA2_CTX context;
  SHA256Init(&context);
  SHA256Update(&context, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  SHA256Final(digest, &context);
  UuidBytes first{};
  std::copy_n(digest, first.size(), first.begin());
  return uuid_hex(first);
}

}  // namespace

std::string DeviceChecksum::value() {
  if (!value_.empty()) return value_;
  std::string seed = kv_.get_string(kSeedKey, "");
  if (!is_seed(seed)) {
    if (!seed.empty()) log_.warning("device checksum: the stored seed is damaged; making a new one");
    seed = uuid_hex(uuids_.next_uuid());
    kv_.set_string(kSeedKey, seed);
    kv_.flush();  // a second seed after a crash would give the install a second identity
  }
  value_ = salted_hash(seed);
  if (!value_.empty()) log_.info("device checksum: " + ShortId(value_));
  return value_;
}

}  // namespace zentrip
