// What a delivered find no longer needs, freed a slice a poll: the 2000 objects of a 100-player search
// hold some twenty thousand allocations, a few hundred µs to free in the frame that delivered them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "platform/cloud_store.h"

namespace zentrip {

class RetiredObjects {
 public:
  void add(std::vector<CloudObject> objects) {
    if (!objects.empty()) batches_.push_back(std::move(objects));
  }
  // Frees up to `n` objects, oldest batch first.
  void free_some(std::size_t n) {
    while (n > 0 && !batches_.empty()) {
      std::vector<CloudObject>& batch = batches_.front();
      const std::size_t k = std::min(n, batch.size());
      batch.erase(batch.end() - static_cast<std::ptrdiff_t>(k), batch.end());
      n -= k;
      if (batch.empty()) batches_.pop_front();
    }
  }
  std::size_t size() const {
    std::size_t total = 0;
    for (const auto& b : batches_) total += b.size();
    return total;
  }

 private:
  std::deque<std::vector<CloudObject>> batches_;
};

}  // namespace zentrip
