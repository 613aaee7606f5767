// How many rows of a board hold each value, summed so a place is one short walk: the boards' ranges
// are small integer sets, so a player's place never needs a scan of the rows.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // Rows holding low..low+i-1 (a Fenwick tree over the range).
  int64_t at_or_below(int32_t value) const;

  int32_t low_ = 0;
  std::size_t size_ = 1;  // the tree's length; it is made with the first row, not with the board
  std::vector<int64_t> tree_;
  int64_t total_ = 0;
};

}  // namespace zentrip
