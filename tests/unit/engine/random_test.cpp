// The ranged random integer: its three cases, no draw for equal bounds, and rigging for fixtures.
#include <gtest/gtest.h>

#include "engine/random.h"

namespace zentrip {
namespace {

TEST(Random, RangeCoversExactlyItsInterval) {
  struct Case {
    int a, b, lo, hi;  // inclusive bounds the results must fill
  } cases[] = {{1, 3, 1, 2}, {-3, 3, -3, 2}, {1, -4, -3, 1}, {25, 200, 25, 199}, {5, 4, 5, 5}};
  for (const Case& c : cases) {
    RandomStream r(7, 1);
    std::vector<int> seen(static_cast<std::size_t>(c.hi - c.lo + 1), 0);
    for (int i = 0; i < 20000; ++i) {
      const int k = r.Range(c.a, c.b);
      ASSERT_GE(k, c.lo) << c.a << "," << c.b;
      ASSERT_LE(k, c.hi) << c.a << "," << c.b;
      ++seen[static_cast<std::size_t>(k - c.lo)];
    }
    for (int n : seen) EXPECT_GT(n, 0) << c.a << "," << c.b;
  }
}

TEST(Random, EqualBoundsReturnTheBoundWithoutADraw) {
  RandomStream r(1, 1);
  RandomStream twin(1, 1);
  EXPECT_EQ(r.Range(9, 9), 9);
  EXPECT_EQ(r.draws(), 0u);
  EXPECT_EQ(r.Range(0, 1000), twin.Range(0, 1000));
}

TEST(Random, SameSeedSameSequenceOtherStreamOtherSequence) {
  RandomStream a(3, 1), b(3, 1), c(3, 2);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1 << 30);
    EXPECT_EQ(x, b.Range(0, 1 << 30));
    differ += x != c.Range(0, 1 << 30);
  }
  EXPECT_GT(differ, 90);
}

TEST(Random, RigReplacesOneValueAndKeepsTheRestOfTheSequence) {
  RandomStream r(5, 1), plain(5, 1);
  r.rig(1, 3, 1);
  EXPECT_EQ(r.Range(0, 100), plain.Range(0, 100));  // other bounds: untouched
  EXPECT_EQ(r.Range(1, 3), 1);
  plain.Range(1, 3);
  EXPECT_EQ(r.Range(1, 3), plain.Range(1, 3));  // used once
  EXPECT_EQ(r.Range(0, 1000), plain.Range(0, 1000));
}

}  // namespace
}  // namespace zentrip
