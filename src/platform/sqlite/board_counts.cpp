// The value counts' Fenwick tree.
#include "platform/sqlite/board_counts.h"

namespace zentrip {

// The boards' counts come to about 800 KB: made at construction, all of it was written before the
// first frame, though no board is read until the player opens the ranking screen.
BoardCounts::BoardCounts(int32_t low, int32_t high)
    : low_(low), size_(high >= low ? static_cast<std::size_t>(int64_t{high} - low + 2) : 1) {}

void BoardCounts::add(int32_t value, int64_t n) {
  const int64_t i0 = int64_t{value} - low_ + 1;
  if (i0 < 1 || i0 >= static_cast<int64_t>(size_)) return;
  if (tree_.empty()) tree_.assign(size_, 0);
  for (auto i = static_cast<std::size_t>(i0); i < tree_.size(); i += i & (~i + 1)) tree_[i] += n;
  total_ += n;
}

int64_t BoardCounts::at_or_below(int32_t value) const {
  int64_t i0 = int64_t{value} - low_ + 1;
  if (i0 < 1) return 0;
  if (i0 >= static_cast<int64_t>(size_)) return total_;
  if (tree_.empty()) return 0;
  int64_t sum = 0;
  for (auto i = static_cast<std::size_t>(i0); i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

int64_t BoardCounts::better_than(int32_t value) const { return total_ - at_or_below(value); }

}  // namespace zentrip
