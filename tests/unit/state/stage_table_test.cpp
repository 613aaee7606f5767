// The stage table against rows written out by hand (each block formula at E = 1 and E = 5), the
// bonus rewards, blocks and the clear counts read from the record.
#include "state/stage_table.h"

#include <gtest/gtest.h>

#include "engine/trace.h"
#include "platform/null/memory_kv_store.h"
#include "state/player_record.h"

namespace zentrip::state {
namespace {

// Checks the stage table against values written out by hand. The first test looks up the id of
// each entry in kRows and compares the row field by field. The others cover ids without a row, the
// mapping from id to block, bonus rewards, and clear counts read from a PlayerRecord over an
// in-memory store.
struct Expected {
  int id, kaisuu, smini, smax, muzu;
  float tenn;
  int speed, exgood, exbad;
};

// The designers' values; tenn is their formula in single precision with E a float.
const Expected kRows[] = {
    {1, 3, 4, 4, -25, 0.0f, 15, 0, 0},
    {5, 7, 4, 4, -25, 0.0f, 15, 0, 0},
    {6, 2, 2, 2, -15, 1.2f - 0.1f * 1.0f, 15, 0, 0},
    {11, 6, 5, 5, -15, -0.1f - 0.01f * 1.0f, 30, 0, 0},
    {16, 5, 3, 3, -15, 0.3f - 0.05f * 1.0f, 15, 1, 0},
    {20, 9, 3, 3, -15, 0.3f - 0.05f * 5.0f, 15, 5, 0},
    {21, 4, 4, 4, -15, 0.3f - 0.05f * 1.0f, 15, 0, 3},
    {51, 5, 3, 4, 25, 0.0f, 15, 0, 0},
    {106, 5, 1, 1, -12, 0.0f, 15, 0, 0},
    {150, 25, 3, 4, 55, 0.0f, 15, 0, 3},
};

// E is the stage's place in its block of five: 16 opens its block (E = 1, exgood 1) and 20 closes
// it (E = 5, exgood 5).
TEST(StageTable, RowsMatchTheDesignersValues) {
  for (const Expected& x : kRows) {
    const auto r = stage_row(x.id);
    ASSERT_TRUE(r) << x.id;
    EXPECT_EQ(r->kaisuu, x.kaisuu) << x.id;
    EXPECT_EQ(r->smini, x.smini) << x.id;
    EXPECT_EQ(r->smax, x.smax) << x.id;
    EXPECT_EQ(r->muzu, x.muzu) << x.id;
    EXPECT_EQ(r->tenn, x.tenn) << x.id;  // bit for bit: the same single-precision steps
    EXPECT_EQ(r->speed, x.speed) << x.id;
    EXPECT_EQ(r->exgood, x.exgood) << x.id;
    EXPECT_EQ(r->exbad, x.exbad) << x.id;
    EXPECT_EQ(r->dubleOn, 0) << x.id;
    EXPECT_EQ(r->muzuf, 0.001f) << x.id;
    EXPECT_EQ(r->muzuf2, 0.005f) << x.id;
  }
}

TEST(StageTable, OnlyStageIdsHaveRowsAndBlocksRunByFive) {
  for (int id : {0, -1, 151, 1001}) EXPECT_FALSE(stage_row(id)) << id;
  // At both ends a bonus id maps to its number less 1000, while ordinary stages share a block by
  // fives.
  const std::pair<int, int> blocks[] = {{1, 1}, {5, 1}, {6, 2}, {150, 30}, {1001, 1}, {1030, 30}, {151, 0}, {1000, 0}};
  for (const auto& [id, block] : blocks) EXPECT_EQ(stage_block(id), block) << id;
}

TEST(StageTable, BonusStagesPayACharacterOnMultiplesOfFourElseCoins) {
  // The slot is the bonus number over four, so 1028 gives 28 / 4 = 7; slot 0 goes with a coin
  // reward.
  const std::tuple<int, int, int> cases[] = {{1001, 0, 50}, {1004, 1, 0}, {1005, 0, 80}, {1028, 7, 0}, {1030, 0, 270}};
  for (const auto& [id, slot, coins] : cases) {
    const auto b = bonus_reward(id);
    ASSERT_TRUE(b) << id;
    EXPECT_EQ(b->character_slot, slot) << id;
    EXPECT_EQ(b->coins, coins) << id;
  }
  for (int id : {1000, 1031, 17}) EXPECT_FALSE(bonus_reward(id)) << id;
}

TEST(StageTable, BlockClearsCountOnlyTheirOwnFiveStages) {
  Log log;
  MemoryKvStore store{log};
  Trace trace;
  PlayerRecord record{store, trace, log};
  // Block 2 is stages 6 to 10, so 6, 7 and 10 make 3. Bonus stage 1002 is set as well and must not
  // raise that count.
  for (int id : {6, 7, 10, 11, 1002}) record.set_int(kuri_key(id), 1);
  EXPECT_EQ(block_cleared(record, 1), 0);
  EXPECT_EQ(block_cleared(record, 2), 3);
  EXPECT_EQ(block_cleared(record, 3), 1);
  EXPECT_EQ(block_cleared(record, 31), 0);
  EXPECT_TRUE(kuri_set(record, 1002));
  EXPECT_FALSE(kuri_set(record, 1003));
}

}  // namespace
}  // namespace zentrip::state
