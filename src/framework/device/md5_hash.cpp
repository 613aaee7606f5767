// MD5 through libmd's one-shot digest (already in every process through the X client libraries),
// in lower-case hex that keeps every leading zero.
#include "framework/device/md5_hash.h"

#include <md5.h>

#include <cstdint>

namespace zentrip {

std::string GetMD5Hash(std::string_view msg) {
  char hex[MD5_DIGEST_STRING_LENGTH];
  if (MD5Data(reinterpret_cast<const uint8_t*>(msg.data()), msg.size(), hex) == nullptr) return {};
  return std::string(hex, MD5_DIGEST_STRING_LENGTH - 1);
}

}  // namespace zentrip
