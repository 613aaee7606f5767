// How many rows of a board hold each value, summed so a place is one short walk: the boards' ranges
// are small integer sets, so a player's place never needs a scan of the rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrip {

class BoardCounts {
 public:
  BoardCounts() = default;
  BoardCounts(int32_t low, int32_t high);
  // Adds `n` rows (negative removes) holding `value`; a value outside the range is ignored.
  void add(int32_t value, int64_t n);
  // Rows holding a value strictly above `value`.
  int64_t better_than(int32_t value) const;
  int64_t total() const { return total_; }

 private:
  static constexpr int64_t kBlock = 256;
  using Block = std::array<int64_t, kBlock>;

  int32_t low_ = 0;
  int64_t span_ = 0;  // values in the range
  // Rows per block of kBlock values, and each block's counts, made with the block's first row.
  std::vector<int64_t> block_totals_;
  std::vector<std::unique_ptr<Block>> blocks_;
  int64_t total_ = 0;
};

}  // namespace zentrip
