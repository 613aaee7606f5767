// The chance rules.
#include "collection/draw_rules.h"

#include "engine/random.h"

namespace zentrip::collection {

int tier_of_roll(int x) {
  if (x == 50 || x == 51) return 0;
  if (x >= 52 && x <= 57) return 1;
  if (x >= 72 && x <= 91) return 2;
  if (x >= 11 && x <= 40) return 3;
  return kLowestTier;
}

Spin spin(RandomStream& random, SpinCounters& c) {
  Spin s;
  s.x = random.Range(1, 101);
  s.tier = tier_of_roll(s.x);
  c.rure4 = s.tier == kLowestTier ? c.rure4 + 1 : 0;
  if (c.rure4 > 2) {
    c.rure4 = 0;
    s.tier = 2;
  }
  c.rurekei += 1;
  // The jackpot's own draw happens only when it can still pay, so the stream moves the same way the
  // screen's does.
  if (c.rurekei > 6 && c.rure1 == 0 && random.Range(1, 6) == 1) {
    s.tier = 0;
    c.rure1 = 1;
  }
  return s;
}

std::optional<char> series_of_cost(int cost) {
  switch (cost) {
    case 200:
      return 'j';
    case 500:
      return 's';
    case 800:
      return 'g';
    default:
      return std::nullopt;
  }
}

int gacha_slot(RandomStream& random) { return random.Range(0, 8); }

}  // namespace zentrip::collection
