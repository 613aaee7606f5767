// The 150 stages and the 30 bonus stages: ids, blocks, each stage's parameters and each bonus
// stage's reward, and how far the player's clears reach.
#pragma once

#include <optional>

namespace zentrip::state {

class PlayerRecord;

inline constexpr int kStageCount = 150;
inline constexpr int kBonusFirst = 1001;
inline constexpr int kBonusLast = 1030;
inline constexpr int kStagesPerPage = 25;
inline constexpr int kBonusPerPage = 5;
inline constexpr int kStagePages = 6;

inline bool is_stage_id(int id) { return id >= 1 && id <= kStageCount; }
inline bool is_bonus_id(int id) { return id >= kBonusFirst && id <= kBonusLast; }
// Block 1..30 of a normal stage (five to a block) or of a bonus stage; 0 for any other id.
int stage_block(int id);

// What a stage round plays with. The blank cells of the table keep these defaults.
struct StageRow {
  int block = 0;
  int kaisuu = 5;  // drops to survive
  int smini = 3;   // space types smini..smax
  int smax = 5;
  int muzu = -15;
  float tenn = 0.0f;
  int speed = 15;
  int dubleOn = 0;  // a stage never places a second space
  float muzuf = 0.001f;
  float muzuf2 = 0.005f;
  int exgood = 0;  // Exits required (0: no rule)
  int exbad = 0;   // Exits that fail the stage (0: no rule)
};

// The row of stage 1..150; nothing for any other id.
std::optional<StageRow> stage_row(int id);

// A bonus stage pays one character of page h (slot 1..7) or an amount of coins.
struct BonusReward {
  int character_slot = 0;  // 0: a coin bonus
  int coins = 0;
};
std::optional<BonusReward> bonus_reward(int id);

// How many of the five stages of `block` the record has cleared.
int block_cleared(PlayerRecord& record, int block);
// Whether stage or bonus `id` has its kuri entry set.
bool kuri_set(PlayerRecord& record, int id);

}  // namespace zentrip::state
