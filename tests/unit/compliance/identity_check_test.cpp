// The real-name form's name and ID-number checks.
#include "compliance/identity_check.h"

#include <gtest/gtest.h>

#include <string>

namespace zentrip::aak {
namespace {

// ID numbers and names are tried as typed text, with lists that must pass and lists that must
// fail. Outer Unicode spaces are trimmed before checking, while inner ones make the input invalid.
// The ID check also accepts a lower-case x, but refuses full-width digits, wrong lengths and stray
// bytes.
TEST(IdentityCheck, IdNumbers) {
  for (const char* good : {"11010519491231002X", "440304200001010017", "11010519491231002x", " 440304200001010017\t",
                           "\u3000110105202001010031\u00a0"}) {
    EXPECT_TRUE(checkIdentify(good)) << good;
  }
  for (const char* bad : {"", "44030420000101001", "4403042000010100170", "940304200001010017", "040304200001010017",
                          "44030420000101001X", "４40304200001010017", "44030420000101001|", "4403042000010100|7",
                          "440304 200001010017", "44030420000101001\xff"}) {
    EXPECT_FALSE(checkIdentify(bad)) << bad;
  }
  // Every single-character substitution of a valid number fails: the check character catches each.
  for (const std::string valid : {"11010519491231002X", "440304200001010017"}) {
    for (std::size_t i = 0; i < valid.size(); ++i) {
      for (const char c : std::string("0123456789X")) {
        // Putting back the same character would leave the number valid. The other ten at each of
        // 18 places give 180 changed numbers per valid one.
        if (c == valid[i]) continue;
        std::string changed = valid;
        changed[i] = c;
        EXPECT_FALSE(checkIdentify(changed)) << changed;
      }
    }
  }
}

TEST(IdentityCheck, Names) {
  for (const char* good : {"张三", "  测试成年 ", "阿依古丽·买买提", "一龥"}) EXPECT_TRUE(checkName(good)) << good;
  // The last entry is a character cut off after two of its three UTF-8 bytes, so broken encoding
  // must fail as well.
  for (const char* bad : {"", "张", "Zhang San", "张 三", "张三1", "张三😀", "·", "〇二", "\xe5\xbc"}) {
    EXPECT_FALSE(checkName(bad)) << bad;
  }
  EXPECT_EQ(trim_unicode("\u3000 名字\n"), "名字");
}

}  // namespace
}  // namespace zentrip::aak
