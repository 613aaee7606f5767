// The world's one upscale: integer and fractional scales, a destination cut inside the scaled source,
// and edges clamped rather than read past; sprites stretched to their drawn size on each axis.
#include "engine/pixel_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentrip {
namespace {

// A 3x2 source whose pixels are numbered 1..6, row by row.
const std::vector<uint32_t> kSource = {1, 2, 3, 4, 5, 6};

// Scales the 3x2 source into a tightly packed w by h buffer, where the pitch equals the width. The
// origin counts in scaled pixels: destination x shows source column floor((x + origin + 0.5) /
// scale), held inside the source. With origin 1 and scale 2, x = 0, 1, 2 give 0.75, 1.25 and 1.75,
// so columns 0, 1, 1.
std::vector<uint32_t> scaled(int w, int h, Vec2 origin, float scale) {
  std::vector<uint32_t> out(static_cast<std::size_t>(w * h), 0);
  scale_nearest({kSource.data(), 3, 2, 3}, {out.data(), w, h, w}, origin, scale);
  return out;
}

TEST(PixelScale, MapsEachDestinationPixelToTheSourcePixelUnderItsCentre) {
  struct Case {
    const char* what;
    int w, h;
    Vec2 origin;
    float scale;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"1x is a copy", 3, 2, {0, 0}, 1.0f, {1, 2, 3, 4, 5, 6}},
      {"2x doubles rows and columns", 6, 4, {0, 0}, 2.0f, {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,
                                                           4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}},
      {"a cut starting inside a scaled pixel", 3, 2, {1, 1}, 2.0f, {1, 2, 2, 4, 5, 5}},
      {"1.5x spreads unevenly", 4, 3, {0, 0}, 1.5f, {1, 2, 2, 3, 4, 5, 5, 6, 4, 5, 5, 6}},
      {"past the edges the border repeats", 5, 1, {-2, 0}, 1.0f, {1, 1, 1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(scaled(c.w, c.h, c.origin, c.scale), c.want) << c.what;
}

TEST(PixelScale, KeepsToTheDestinationPitch) {
  // Rows are four entries apart but only two wide. The 99s mark the gap, which must stay
  // unwritten, and the second row has to start at index 4.
  std::vector<uint32_t> out(4 * 2, 99);
  scale_nearest({kSource.data(), 3, 2, 3}, {out.data(), 2, 2, 4}, {0, 0}, 1.0f);
  EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 99, 99, 4, 5, 99, 99}));
}

TEST(PixelStretch, EachAxisTakesTheSourcePixelUnderTheCentre) {
  struct Case {
    const char* what;
    int w, h;
    bool flip;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"same size is a copy", 3, 2, false, {1, 2, 3, 4, 5, 6}},
      {"wide and short takes the row under the centre", 6, 1, false, {4, 4, 5, 5, 6, 6}},
      {"5/3 spreads the middle", 5, 2, false, {1, 1, 2, 3, 3, 4, 4, 5, 6, 6}},
      {"shrinking keeps the centre pixel", 1, 1, false, {5}},
      // Row 1's centre lies exactly on the source's row edge; the renderer's truncated step stays above it.
      {"2 rows to 3 step as the renderer does", 3, 3, false, {1, 2, 3, 1, 2, 3, 4, 5, 6}},
      {"mirrored", 3, 2, true, {3, 2, 1, 6, 5, 4}},
      {"mirrored and doubled", 6, 1, true, {6, 6, 5, 5, 4, 4}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> out(static_cast<std::size_t>(c.w * c.h), 0);
    stretch_nearest({kSource.data(), 3, 2, 3}, {out.data(), c.w, c.h, c.w}, c.flip);
    EXPECT_EQ(out, c.want) << c.what;
  }
}

}  // namespace
}  // namespace zentrip
