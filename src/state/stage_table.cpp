// The stage table: one row per block of five, each cell a formula in the stage's place E (1..5).
#include "state/stage_table.h"

#include <array>

#include "state/player_record.h"

namespace zentrip::state {

namespace {

// A cell a*E + b; `set` false leaves the default.
struct Cell {
  bool set = false;
  int a = 0, b = 0;
  int at(int e) const { return a * e + b; }
};
// A tenn cell a*E + b, worked in single precision as the designers' tool does.
struct FloatCell {
  bool set = false;
  float a = 0.0f, b = 0.0f;
  float at(int e) const { return b + a * static_cast<float>(e); }
};
struct Block {
  Cell kaisuu;
  int smini, smax;
  Cell muzu;
  FloatCell tenn;
  int speed;  // 0: default
  Cell exgood, exbad;
};

constexpr Cell C(int a, int b) { return {true, a, b}; }
constexpr FloatCell F(float a, float b) { return {true, a, b}; }
constexpr Cell no{};
constexpr FloatCell nof{};

// Rows of blocks 1..30: target count, types, muzu, tenn, speed, Exit target, Exit limit.
constexpr std::array<Block, 30> kBlocks = {{
    {C(1, 2), 4, 4, C(0, -25), nof, 0, no, no},
    {C(1, 1), 2, 2, no, F(-0.1f, 1.2f), 0, no, no},
    {C(1, 5), 5, 5, no, F(-0.01f, -0.1f), 30, no, no},
    {C(1, 4), 3, 3, no, F(-0.05f, 0.3f), 0, C(1, 0), no},
    {C(1, 3), 4, 4, no, F(-0.05f, 0.3f), 0, no, C(0, 3)},
    {C(1, 3), 3, 4, no, nof, 0, no, no},
    {C(1, 2), 2, 2, no, F(-0.1f, 0.7f), 0, no, no},
    {C(2, 3), 5, 5, no, F(-0.02f, -0.2f), 30, no, no},
    {C(1, 5), 3, 3, no, F(-0.04f, 0.2f), 0, C(1, 1), no},
    {C(1, 4), 4, 4, no, F(-0.04f, 0.2f), 0, no, C(0, 4)},
    {C(2, 3), 3, 4, C(5, 20), nof, 0, no, no},
    {C(2, 2), 2, 2, no, F(-0.01f, 0.15f), 0, no, no},
    {C(3, 3), 5, 5, no, F(0.0f, -0.05f), 30, no, no},
    {C(1, 5), 3, 3, no, nof, 0, C(1, 2), no},
    {C(1, 4), 4, 4, no, F(-0.05f, 0.3f), 0, no, C(0, 3)},
    {C(3, 4), 3, 4, C(10, 20), nof, 0, no, no},
    {C(3, 2), 2, 2, no, nof, 0, no, no},
    {C(4, 3), 5, 5, C(2, 3), F(0.0f, -0.1f), 30, no, no},
    {C(2, 5), 3, 3, C(2, 0), nof, 0, C(2, 2), no},
    {C(2, 3), 3, 4, C(5, 0), nof, 0, no, C(0, 3)},
    {C(4, 5), 3, 4, C(10, 25), nof, 0, no, no},
    {C(3, 2), 1, 1, C(3, -15), nof, 0, no, no},
    {C(5, 3), 5, 5, C(3, 5), F(0.0f, -0.2f), 30, no, no},
    {C(3, 6), 3, 3, C(3, 0), nof, 0, C(3, 3), no},
    {C(3, 3), 3, 4, C(5, 10), nof, 0, no, C(0, 3)},
    {C(6, 7), 3, 4, C(10, 40), nof, 0, no, no},
    {C(4, 2), 1, 1, C(6, 10), nof, 0, no, no},
    {C(7, 3), 5, 5, C(7, 5), F(0.0f, -0.2f), 30, no, no},
    {C(4, 7), 3, 3, C(4, 0), nof, 0, C(4, 5), no},
    {C(4, 5), 3, 4, C(5, 30), nof, 0, no, C(0, 3)},
}};

}  // namespace

int stage_block(int id) {
  if (is_stage_id(id)) return (id + 4) / 5;
  if (is_bonus_id(id)) return id - 1000;
  return 0;
}

std::optional<StageRow> stage_row(int id) {
  if (!is_stage_id(id)) return std::nullopt;
  StageRow r;
  r.block = stage_block(id);
  const int e = id - 5 * (r.block - 1);
  const Block& b = kBlocks[static_cast<std::size_t>(r.block - 1)];
  r.kaisuu = b.kaisuu.at(e);
  r.smini = b.smini;
  r.smax = b.smax;
  if (b.muzu.set) r.muzu = b.muzu.at(e);
  if (b.tenn.set) r.tenn = b.tenn.at(e);
  if (b.speed != 0) r.speed = b.speed;
  if (b.exgood.set) r.exgood = b.exgood.at(e);
  if (b.exbad.set) r.exbad = b.exbad.at(e);
  return r;
}

std::optional<BonusReward> bonus_reward(int id) {
  if (!is_bonus_id(id)) return std::nullopt;
  const int n = id - 1000;
  if (n % 4 == 0) return BonusReward{n / 4, 0};
  // The character bonuses take no place in the run of coin amounts: 50, 60, 70, ... in id order.
  return BonusReward{0, 10 * id - 9960 - 10 * (n / 4)};
}

int block_cleared(PlayerRecord& record, int block) {
  if (block < 1 || block > kStageCount / 5) return 0;
  int n = 0;
  for (int id = 5 * block - 4; id <= 5 * block; ++id) n += record.get_int(kuri_key(id)) > 0 ? 1 : 0;
  return n;
}

bool kuri_set(PlayerRecord& record, int id) { return record.get_int(kuri_key(id)) > 0; }

}  // namespace zentrip::state
