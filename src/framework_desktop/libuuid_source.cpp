// uuid_generate_random reads the kernel's random source; it never uses the clock or the MAC address.
#include "framework_desktop/libuuid_source.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace zentrip {

UuidBytes LibuuidSource::next_uuid() {
  uuid_t raw;
  uuid_generate_random(raw);
  UuidBytes bytes{};
  std::copy_n(raw, bytes.size(), bytes.begin());
  return bytes;
}

}  // namespace zentrip
