// The shared CRC-32: known answers of the IEEE polynomial, as ZIP entries and preferences files hold it.
#include "framework/core/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zentrip {
namespace {

TEST(Crc32Test, KnownAnswers) {
  struct Case {
    std::string_view text;
    uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xe8b7be43u},
      {"123456789", 0xcbf43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
  };
  for (const Case& c : cases) EXPECT_EQ(crc32_of(std::as_bytes(std::span(c.text))), c.crc) << c.text;
}

}  // namespace
}  // namespace zentrip
