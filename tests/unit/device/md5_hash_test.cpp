// MD5 as lower-case hex with every leading zero kept, over the UTF-8 bytes of the text.
#include "framework/device/md5_hash.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

TEST(Md5HashTest, KnownDigests) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},  // a leading zero digit
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(GetMD5Hash(text), digest) << text;
}

}  // namespace
}  // namespace zentrip
