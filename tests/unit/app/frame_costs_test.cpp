// The bench's frame-cost histogram: exact mean and max, percentiles within their bucket's half-width.
#include <gtest/gtest.h>

#include "app/bench_stats.h"

namespace zentrip::app {
namespace {

TEST(FrameCosts, PercentilesStayWithinHalfABucketOfTheSortedSamples) {
  FrameCosts costs;
  for (int i = 1; i <= 1000; ++i) costs.add(static_cast<double>(i));
  costs.add(0.0);  // a frame too quick to measure lands in the first bucket
  struct Row {
    double q, sorted;
  } rows[] = {{0.0, 0.0}, {0.5, 500.0}, {0.99, 990.0}, {1.0, 1000.0}};
  for (const Row& r : rows) {
    if (r.sorted == 0.0) {
      EXPECT_LT(costs.percentile(r.q), 0.02);
    } else {
      EXPECT_NEAR(costs.percentile(r.q), r.sorted, r.sorted * 0.011) << r.q;
    }
  }
  // Far past the last bucket: it is counted there, and no percentile goes above the true maximum.
  FrameCosts slow;
  slow.add(1e12);
  EXPECT_GT(slow.percentile(0.5), 1e8);
  EXPECT_LE(slow.percentile(0.5), 1e12);
}

}  // namespace
}  // namespace zentrip::app
