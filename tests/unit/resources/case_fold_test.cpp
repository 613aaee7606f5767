// The package order: ordinal comparison after upper-casing ASCII letters only.
// Lower-casing instead would put '_' before the letters and break every binary search.
#include "framework/resources/case_fold.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int sign;
};

TEST(CaseFold, ComparesOrdinallyAfterUpperCasingLetters) {
  const CompareCase cases[] = {
      {"a_b", "aZ", 1},  // '_' 0x5F sorts after 'Z' 0x5A once letters are upper case
      {"aZ", "a_b", -1},
      {"abc", "ABC", 0},
      {"Conf/A.json", "conf/a.JSON", 0},
      {"a", "ab", -1},  // a proper prefix first
      {"", "a", -1},
      {"a/b", "a.b", 1},      // '/' 0x2F after '.' 0x2E
      {"z", "\xC3\xA9", -1},  // bytes above 0x7F compare unsigned and never fold
      {"\xC3\xA9", "\xC3\x89", 1},
      {"[", "a", 1},  // '[' 0x5B after 'A' 0x41
      {"@", "a", -1},
  };
  for (const CompareCase& c : cases) {
    const int got = compare_ignore_case(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(equals_ignore_case(c.a, c.b), c.sign == 0) << c.a << " vs " << c.b;
  }
}

TEST(CaseFold, PrefixTestIgnoresCase) {
  EXPECT_TRUE(starts_with_ignore_case("/Conf/a.json", "/conf/"));
  EXPECT_FALSE(starts_with_ignore_case("/con", "/conf/"));
  EXPECT_FALSE(starts_with_ignore_case("/conf_a", "/conf/"));
}

TEST(CaseFold, SortReportsTheFirstRepeatInInputOrder) {
  // "B" repeats "b" at index 3 and "A" repeats "a" at index 4: index 3 comes first in input order,
  // even though "a" sorts first.
  const std::vector<std::string_view> names = {"b", "a", "c", "B", "A"};
  const IgnoreCaseOrder sorted = sort_ignoring_case(names);
  std::vector<std::string_view> in_order;
  for (const size_t i : sorted.order) in_order.push_back(names[i]);
  EXPECT_EQ(in_order, (std::vector<std::string_view>{"a", "A", "b", "B", "c"}));
  ASSERT_TRUE(sorted.first_duplicate.has_value());
  EXPECT_EQ(*sorted.first_duplicate, 3u);

  EXPECT_FALSE(sort_ignoring_case({"a_b", "aZ", "a"}).first_duplicate.has_value());

  // Input already in order takes the no-sort path, which must find repeats just the same.
  const IgnoreCaseOrder presorted = sort_ignoring_case({"a", "aZ", "AZ", "a_b", "A_B"});
  EXPECT_EQ(presorted.order, (std::vector<size_t>{0, 1, 2, 3, 4}));
  ASSERT_TRUE(presorted.first_duplicate.has_value());
  EXPECT_EQ(*presorted.first_duplicate, 2u);
}

}  // namespace
}  // namespace zentrip
