// The odds report: a million draws per gacha machine and a million roulette spins through the screens'
// own chance rules, each on a stream of its own, printed beside the table's rates and the rules' steady state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "collection/draw_rules.h"
#include "engine/parse_number.h"
#include "engine/random.h"

namespace {

using zentrip::RandomStream;
using zentrip::collection::SpinCounters;

constexpr int kDraws = 1000000;
constexpr int kSlots = 8;
constexpr int kTiers = 5;
constexpr int kInstalls = 100000;
// The table's chance of each tier, in per cent of the roll 1..100.
constexpr std::array<double, kTiers> kTierTable = {2, 6, 20, 30, 42};
// Stream ids of the report's own, so no machine shares its draws with another.
constexpr uint64_t kGachaStream = 0x6761;
constexpr uint64_t kRouletteStream = 0x7275;
constexpr uint64_t kInstallStream = 0x696e;
// Chi-square at 1 % for 7 and 4 degrees of freedom: above it the rates disagree with the table.
constexpr double kChi7 = 18.475;
constexpr double kChi4 = 13.277;

double percent(int64_t n, int64_t total) { return 100.0 * static_cast<double>(n) / static_cast<double>(total); }

template <std::size_t N>
double chi_square(const std::array<int64_t, N>& counts, const std::array<double, N>& table_percent, int64_t total) {
  double chi = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const double expected = static_cast<double>(total) * table_percent[i] / 100.0;
    const double d = static_cast<double>(counts[i]) - expected;
    chi += d * d / expected;
  }
  return chi;
}

void report_gacha(uint64_t seed) {
  std::printf("Gacha slots, %d draws per machine (seed %llu), %% of draws\n", kDraws,
              static_cast<unsigned long long>(seed));
  std::printf("%-9s", "machine");
  for (int s = 0; s < kSlots; ++s) std::printf("   slot%d", s);
  std::printf("   chi2(7)\n%-9s", "table");
  std::array<double, kSlots> table{};
  table.fill(100.0 / kSlots);
  for (double t : table) std::printf("  %6.3f", t);
  std::printf("   < %.2f\n", kChi7);
  for (const int cost : {200, 500, 800}) {
    RandomStream random(seed, kGachaStream + static_cast<uint64_t>(cost));
    std::array<int64_t, kSlots> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(zentrip::collection::gacha_slot(random))];
    std::printf("%c (%d)  ", *zentrip::collection::series_of_cost(cost), cost);
    for (int64_t c : counts) std::printf("  %6.3f", percent(c, kDraws));
    std::printf("   %7.2f\n", chi_square(counts, table, kDraws));
  }
}

// The streak rule as a chain over the stored count of lowest results in a row, read off the rules
// themselves: every roll 1..100 from every count reached, once the jackpot was given.
struct StreakChain {
  std::vector<int> counts;                          // rure4 values reached from 0
  std::vector<std::vector<double>> next;            // next[a][b]: from counts[a] to counts[b]
  std::vector<std::array<double, kTiers>> tier_of;  // the tier's chance from each count
};

// One spin from `rure4` lowest results in a row with the roll `x`, once the jackpot was given.
zentrip::collection::Spin spin_from(int rure4, int x, SpinCounters& after) {
  RandomStream rigged(0, 0);
  rigged.rig(1, 101, x);
  after = SpinCounters{rure4, 1000, 1};
  return zentrip::collection::spin(rigged, after);
}

std::size_t index_of(const std::vector<int>& counts, int rure4) {
  return static_cast<std::size_t>(std::find(counts.begin(), counts.end(), rure4) - counts.begin());
}

StreakChain streak_chain() {
  StreakChain c;
  SpinCounters after;
  c.counts.push_back(0);
  for (std::size_t a = 0; a < c.counts.size(); ++a) {
    for (int x = 1; x <= 100; ++x) {
      spin_from(c.counts[a], x, after);
      if (index_of(c.counts, after.rure4) == c.counts.size()) c.counts.push_back(after.rure4);
    }
  }
  const std::size_t n = c.counts.size();
  c.next.assign(n, std::vector<double>(n, 0.0));
  c.tier_of.assign(n, {});
  for (std::size_t a = 0; a < n; ++a) {
    for (int x = 1; x <= 100; ++x) {
      const auto spin = spin_from(c.counts[a], x, after);
      c.tier_of[a][static_cast<std::size_t>(spin.tier)] += 0.01;
      c.next[a][index_of(c.counts, after.rure4)] += 0.01;
    }
  }
  return c;
}

// The chain's stationary shares: pi (P - I) = 0 with the shares summing to 1, by Gaussian elimination.
std::vector<double> stationary(const StreakChain& c) {
  const std::size_t n = c.counts.size();
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = c.next[j][i] - (i == j ? 1.0 : 0.0);
  }
  for (std::size_t j = 0; j <= n; ++j) m[n - 1][j] = 1.0;
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r) {
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (std::size_t j = col; j <= n; ++j) m[r][j] -= f * m[col][j];
    }
  }
  std::vector<double> pi(n);
  for (std::size_t i = 0; i < n; ++i) pi[i] = m[i][n] / m[i][i];
  return pi;
}

// The jackpot as the rules give it: the first spin that can pay it and its chance there.
struct JackpotRule {
  int first_spin = 0;
  double chance = 0.0;
};

JackpotRule jackpot_rule() {
  for (int spin_number = 1; spin_number <= 100; ++spin_number) {
    int paid = 0;
    constexpr int kFaces = 5;  // Range(1, 6) gives 1..5
    for (int k = 1; k <= kFaces; ++k) {
      RandomStream rigged(0, 0);
      rigged.rig(1, 101, 1);
      rigged.rig(1, 6, k);
      SpinCounters c{0, spin_number - 1, 0};
      zentrip::collection::spin(rigged, c);
      paid += c.rure1;
    }
    if (paid > 0) return {spin_number, static_cast<double>(paid) / kFaces};
  }
  return {};
}

void report_roulette(uint64_t seed) {
  RandomStream random(seed, kRouletteStream);
  SpinCounters counters;
  std::array<int64_t, kTiers> raw{};
  std::array<int64_t, kTiers> ruled{};
  int jackpots = 0;
  int64_t jackpot_spin = 0;
  for (int i = 1; i <= kDraws; ++i) {
    const int given_before = counters.rure1;
    const auto s = zentrip::collection::spin(random, counters);
    ++raw[static_cast<std::size_t>(zentrip::collection::tier_of_roll(s.x))];
    ++ruled[static_cast<std::size_t>(s.tier)];
    if (counters.rure1 != given_before) {
      ++jackpots;
      jackpot_spin = i;
    }
  }
  const StreakChain chain = streak_chain();
  const std::vector<double> pi = stationary(chain);
  std::array<double, kTiers> steady{};
  for (std::size_t a = 0; a < pi.size(); ++a) {
    for (std::size_t t = 0; t < kTiers; ++t) steady[t] += 100.0 * pi[a] * chain.tier_of[a][t];
  }
  std::printf("\nRoulette, %d spins of one install (seed %llu), %% of spins\n", kDraws,
              static_cast<unsigned long long>(seed));
  std::printf("tier  prize   roll table  roll observed   steady state  after the rules\n");
  for (std::size_t t = 0; t < kTiers; ++t) {
    std::printf("%4zu  %5d   %10.3f  %13.3f   %12.3f  %15.3f\n", t, zentrip::collection::kRoulettePrizes[t],
                kTierTable[t], percent(raw[t], kDraws), steady[t], percent(ruled[t], kDraws));
  }
  std::printf("roll chi2(4) %.2f (< %.2f); the steady state is the streak rule's chain over %zu counts\n",
              chi_square(raw, kTierTable, kDraws), kChi4, chain.counts.size());

  const JackpotRule rule = jackpot_rule();
  const double expected_spin = rule.first_spin + (1.0 - rule.chance) / rule.chance;
  RandomStream installs(seed, kInstallStream);
  int64_t spins_to_jackpot = 0;
  for (int i = 0; i < kInstalls; ++i) {
    SpinCounters fresh;
    for (int n = 1; fresh.rure1 == 0; ++n) {
      zentrip::collection::spin(installs, fresh);
      if (fresh.rure1 != 0) spins_to_jackpot += n;
    }
  }
  std::printf(
      "jackpot: %d in %d spins of the install (at spin %lld); the rules allow it from spin %d with "
      "chance %.2f a spin until it is given: once per install, expected at spin %.2f\n",
      jackpots, kDraws, static_cast<long long>(jackpot_spin), rule.first_spin, rule.chance, expected_spin);
  std::printf("jackpot over %d fresh installs: at spin %.3f on average\n", kInstalls,
              static_cast<double>(spins_to_jackpot) / kInstalls);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  if (argc > 1 && !zentrip::parse_whole(argv[1], seed)) {
    std::fprintf(stderr, "usage: zentrip_collection_odds [SEED]   (a whole number; default 1)\n");
    return 2;
  }
  report_gacha(seed);
  report_roulette(seed);
  return 0;
}
