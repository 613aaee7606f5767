// Random GUIDs from libuuid, for windowed runs (headless runs use a seeded stream instead).
#pragma once

#include "framework/device/uuid_source.h"

namespace zentrip {

class LibuuidSource final : public UuidSource {
 public:
  UuidBytes next_uuid() override;
};

}  // namespace zentrip
