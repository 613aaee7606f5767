// The gacha's and the roulette's chance rules, apart from their screens: the odds report and the
// tests draw through these exactly as the screens do.
#pragma once

#include <array>
#include <optional>

namespace zentrip {
class RandomStream;
}

namespace zentrip::collection {

// Roulette prizes by tier (the cell index).
inline constexpr std::array<int, 5> kRoulettePrizes = {3000, 1000, 500, 300, 200};
inline constexpr int kLowestTier = 4;

// The roulette's stored counters: consecutive lowest results, spins so far, the jackpot given.
struct SpinCounters {
  int rure4 = 0;
  int rurekei = 0;
  int rure1 = 0;
};

struct Spin {
  int x = 0;     // the roll, 1..100
  int tier = 0;  // after the streak and jackpot rules
};

// The tier a roll of 1..100 lands on before any rule.
int tier_of_roll(int x);
// One spin: the roll, the streak rule (a third lowest in a row becomes tier 2), the spin count and
// the one-time jackpot (drawn only from the seventh spin on, until it was given).
Spin spin(RandomStream& random, SpinCounters& counters);

// The machine a cost names: its page letter; nothing for any other cost.
std::optional<char> series_of_cost(int cost);
// The slot a draw reveals, 0..7.
int gacha_slot(RandomStream& random);

}  // namespace zentrip::collection
