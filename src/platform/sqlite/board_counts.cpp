// The value counts in blocks.
#include "platform/sqlite/board_counts.h"

namespace zentrip {

// The wins board spans 100,000 values: one count per value, made up front, came to 800 KB, though
// its rows sit in the first few blocks. A place is the totals of the blocks above and one block's
// walk: a few hundred additions at most.
BoardCounts::BoardCounts(int32_t low, int32_t high) : low_(low), span_(high >= low ? int64_t{high} - low + 1 : 0) {}

void BoardCounts::add(int32_t value, int64_t n) {
  const int64_t i = int64_t{value} - low_;
  if (i < 0 || i >= span_) return;
  if (block_totals_.empty()) {
    const auto blocks = static_cast<std::size_t>((span_ + kBlock - 1) / kBlock);
    block_totals_.assign(blocks, 0);
    blocks_.resize(blocks);
  }
  const auto b = static_cast<std::size_t>(i / kBlock);
  if (!blocks_[b]) blocks_[b] = std::make_unique<Block>();  // value-initialised: all zero
  (*blocks_[b])[static_cast<std::size_t>(i % kBlock)] += n;
  block_totals_[b] += n;
  total_ += n;
}

int64_t BoardCounts::better_than(int32_t value) const {
  const int64_t i = int64_t{value} - low_;
  if (i < 0) return total_;
  if (i >= span_ || block_totals_.empty()) return 0;
  const auto b = static_cast<std::size_t>(i / kBlock);
  int64_t above = 0;
  for (std::size_t k = b + 1; k < block_totals_.size(); ++k) above += block_totals_[k];
  if (const Block* block = blocks_[b].get()) {
    for (auto j = static_cast<std::size_t>(i % kBlock) + 1; j < block->size(); ++j) above += (*block)[j];
  }
  return above;
}

}  // namespace zentrip
