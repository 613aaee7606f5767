// The field table: names are unique, every type is written as the fixtures write it, bad values are
// refused and leave the field alone.
#include "round/round_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zentrip::round {
namespace {

TEST(RoundFields, NamesAreUniqueAndEachHasAMeaning) {
  std::set<std::string_view> seen;
  for (const RoundField& f : round_fields()) {
    EXPECT_TRUE(seen.insert(f.name).second) << f.name;
    EXPECT_FALSE(f.meaning.empty()) << f.name;
  }
  EXPECT_EQ(find_round_field("no such field"), nullptr);
}

TEST(RoundFields, WritesEachTypeAndRefusesBadValues) {
  Round r{RoundLinks{}};
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  } cases[] = {{"muzu", "7", true},    {"muzu", "7.5", false}, {"muzu", "", false},     {"Thosei", "0.25", true},
               {"Thosei", "x", false}, {"pushL", "1", true},   {"pushL", "yes", false}, {"youi", "gu", true}};
  for (const Case& c : cases) {
    const RoundField* f = find_round_field(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(set_round_field(r, *f, c.text), c.ok) << c.name << " = " << c.text;
  }
  EXPECT_EQ(r.muzu, 7);
  EXPECT_EQ(r.Thosei, 0.25f);
  EXPECT_TRUE(r.pushL);
  EXPECT_EQ(r.youi, "gu");
}

}  // namespace
}  // namespace zentrip::round
