// The ranged random integer: its three cases, no draw for equal bounds, and rigging for fixtures.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

namespace zentrip {
namespace {

// Replays and traces hold values drawn from these streams: any change to the generator breaks them. The
// expected numbers were printed by this implementation; the (42, 54) row is also the reference PCG32's.
TEST(Random, KnownAnswersForFixedSeeds) {
  struct Case {
    uint64_t seed;
    uint64_t stream;
    std::array<uint32_t, 4> first;
  };
  const Case cases[] = {
      {42, 54, {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u}},
      {0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL, {0x1bbeb4f2u, 0xe82e89e9u, 0x681cfdebu, 0xe00fa2ecu}},
  };
  for (const Case& c : cases) {
    Pcg32 rng(c.seed, c.stream);
    for (const uint32_t want : c.first) EXPECT_EQ(rng.next(), want) << "seed " << c.seed;
  }

  RandomStream s(7, 1);
  struct Draw {
    int a, b, want;
  };
  const Draw draws[] = {{0, 10, 0}, {0, 10, 6}, {0, 10, 2}, {0, 10, 1},
                        {5, -3, 3}, {5, -3, 1}, {5, -3, 5}, {-1000000, 1000000, -943921}};
  for (const Draw& d : draws) EXPECT_EQ(s.Range(d.a, d.b), d.want) << "Range(" << d.a << ", " << d.b << ")";
  EXPECT_EQ(s.Range(0, 2), 1);
  EXPECT_EQ(s.Range(0.0f, 1.0f), 0x1.9ce9d8p-1f);
}

}  // namespace
}  // namespace zentrip
