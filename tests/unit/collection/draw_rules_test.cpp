// The roulette's tiers, its streak rule and its one-time jackpot; the gacha's machines.
#include "collection/draw_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/random.h"

namespace zentrip::collection {
namespace {

// Exact tables pin down how a roll from 1 to 100 maps to a tier and how counters change what a
// spin pays. The roll tests call the mapping directly. The spin tests rig the random stream, so
// each draw is known, and pass one counter struct through spin, which updates it in place. Streaks
// and the jackpot therefore depend on the order of spins, not on the roll alone.
TEST(RouletteTiers, TheRollsSplitTwoSixTwentyThirtyFortyTwo) {
  std::array<int, 5> count{};
  for (int x = 1; x <= 100; ++x) ++count[static_cast<std::size_t>(tier_of_roll(x))];
  // Tier 4 has no single band: it takes what the others leave, 1-10, 41-49, 58-71 and 92-100,
  // which is 10 + 9 + 14 + 9 = 42.
  EXPECT_EQ(count, (std::array<int, 5>{2, 6, 20, 30, 42}));
  // The edges of each band.
  for (const auto& [x, tier] : {std::pair{49, 4},
                                {50, 0},
                                {51, 0},
                                {52, 1},
                                {57, 1},
                                {58, 4},
                                {71, 4},
                                {72, 2},
                                {91, 2},
                                {92, 4},
                                {10, 4},
                                {11, 3},
                                {40, 3},
                                {41, 4},
                                {1, 4},
                                {100, 4}}) {
    EXPECT_EQ(tier_of_roll(x), tier) << x;
  }
}

TEST(RouletteSpin, AThirdLowestInARowPaysTierTwoAndTheStreakStartsAgain) {
  RandomStream random(7, 1);
  SpinCounters c;
  // Rolls: lowest, lowest, lowest, lowest, a tier 3 in between, lowest.
  for (int x : {1, 99, 60, 5, 20, 45}) random.rig(1, 101, x);
  std::array<int, 6> tiers{};
  std::array<int, 6> streaks{};
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    tiers[i] = spin(random, c).tier;
    streaks[i] = c.rure4;
  }
  // Roll 60 is tier 4 by itself, but as the third in a row it pays tier 2 and clears the streak.
  // Roll 20 is tier 3 and clears it too, so 45 counts as 1 again.
  EXPECT_EQ(tiers, (std::array<int, 6>{4, 4, 2, 4, 3, 4}));
  EXPECT_EQ(streaks, (std::array<int, 6>{1, 2, 0, 1, 0, 1}));
  EXPECT_EQ(c.rurekei, 6);
  EXPECT_EQ(c.rure1, 0);
}

TEST(RouletteSpin, TheJackpotIsDrawnFromTheSeventhSpinAndGivenOnce) {
  struct Case {
    int rurekei_before, rure1_before, jackpot_roll, tier, rure1_after;
    uint64_t draws;  // the jackpot's own draw happens only when it can still pay
  };
  // With 5 spins behind it the sixth makes no jackpot draw; with 6, a jackpot roll of 1 turns tier
  // 3 into tier 0 and a 2 leaves it alone. Once rure1 is 1, even spin 41 draws only once.
  for (const Case& k : {Case{5, 0, 1, 3, 0, 1}, Case{6, 0, 1, 0, 1, 2}, Case{6, 0, 2, 3, 0, 2}, Case{40, 0, 1, 0, 1, 2},
                        Case{40, 1, 1, 3, 1, 1}}) {
    RandomStream random(3, 1);
    random.rig(1, 101, 20);  // a tier-3 roll
    random.rig(1, 6, k.jackpot_roll);
    SpinCounters c{0, k.rurekei_before, k.rure1_before};
    const Spin s = spin(random, c);
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.tier, k.tier) << k.rurekei_before << "/" << k.rure1_before << "/" << k.jackpot_roll;
    EXPECT_EQ(c.rure1, k.rure1_after);
    EXPECT_EQ(c.rurekei, k.rurekei_before + 1);
    EXPECT_EQ(random.draws(), k.draws);
  }
}

TEST(GachaMachines, OnlyTheThreePricesNameAMachine) {
  EXPECT_EQ(series_of_cost(200), 'j');
  EXPECT_EQ(series_of_cost(500), 's');
  EXPECT_EQ(series_of_cost(800), 'g');
  for (int cost : {0, -200, 199, 300, 1000}) EXPECT_FALSE(series_of_cost(cost)) << cost;
}

}  // namespace
}  // namespace zentrip::collection
