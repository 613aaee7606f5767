// The judged widths of the five space types at the three screen shapes, the shape rule at its
// bounds, and the pose-frame test.
#include <gtest/gtest.h>

#include "round/round.h"

namespace zentrip::round {
namespace {

// In each row the exit half width is 0.39 plus a tenth of the safe one: for type 3 at correction
// 0, 0.39 + 0.166 = 0.556. A change to one column therefore usually calls for a change to the
// other.
TEST(LandingWidths, SafeAndExitHalfWidthsForEveryTypeAndShape) {
  struct Row {
    float thosei;
    int type;
    double safe;
    float exit;
  } rows[] = {
      {0.0f, 1, 0.70, 0.460f},  {0.0f, 2, 1.10, 0.500f},  {0.0f, 3, 1.66, 0.556f},  {0.0f, 4, 2.27, 0.617f},
      {0.0f, 5, 3.40, 0.730f},  {0.55f, 1, 0.55, 0.445f}, {0.55f, 2, 0.75, 0.465f}, {0.55f, 3, 1.21, 0.511f},
      {0.55f, 4, 1.62, 0.552f}, {0.55f, 5, 2.55, 0.645f}, {0.25f, 1, 0.65, 0.455f}, {0.25f, 2, 0.95, 0.485f},
      {0.25f, 3, 1.46, 0.536f}, {0.25f, 4, 1.97, 0.587f}, {0.25f, 5, 3.00, 0.690f},
  };
  Round r{RoundLinks{}};
  for (const Row& row : rows) {
    // Set before the widths are asked for, since the type alone doesn't tell the screen shape.
    r.Thosei = row.thosei;
    const float size = r.space_size(row.type);
    EXPECT_NEAR(r.safe_half_width(size), row.safe, 1e-6) << row.thosei << " type " << row.type;
    EXPECT_NEAR(r.exit_half_width(size), row.exit, 1e-6f) << row.thosei << " type " << row.type;
  }
}

TEST(LandingWidths, ShapeRuleAtItsBounds) {
  struct Case {
    int w, h;
    float thosei;
  } cases[] = {{1399, 1000, 0.55f}, {1400, 1000, 0.25f}, {1650, 1000, 0.0f}, {1649, 1000, 0.25f},
               {1280, 720, 0.0f},   {1024, 768, 0.55f},  {720, 1280, 0.55f}};
  for (const Case& c : cases) EXPECT_EQ(Round::shape_correction(c.w, c.h), c.thosei) << c.w << "x" << c.h;
}

TEST(LandingWidths, PoseFrameTest) {
  for (const char* id : {"hs", "gu", "gy", "mn", "dm", "dr", "tb", "to"}) EXPECT_EQ(Round::gohantei(id), 1) << id;
  // Empty and one-letter ids must be answered with 0 as well.
  for (const char* id : {"hh", "jk", "sb", "go", "mp", "", "x"}) EXPECT_EQ(Round::gohantei(id), 0) << id;
}

}  // namespace
}  // namespace zentrip::round
