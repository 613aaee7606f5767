// The desktop's device checksum: a salted hash of a random seed made once per install and kept in the
// engine's key store. Nothing about the machine goes into it, so it identifies an install, not a person.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework/device/uuid_source.h"
#include "platform/kv_store.h"

namespace zentrip {

class DeviceChecksum {
 public:
  static constexpr std::string_view kSeedKey = "device-checksum-seed";

  DeviceChecksum(KvStore& kv, UuidSource& uuids, const Log& log) : kv_(kv), uuids_(uuids), log_(log) {}

  // 32 lower-case hexadecimal digits, the same for every call of this install.
  std::string value();

 private:
  KvStore& kv_;
  UuidSource& uuids_;
  const Log& log_;
  std::string value_;  // worked out on first use
};

}  // namespace zentrip
