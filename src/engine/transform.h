// Local transforms and the 2D affine matrices they compose into.
// A rotation about y is seen through the orthographic camera as a squeeze of x (180 degrees mirrors).
#pragma once

#include "engine/geometry.h"

namespace zentrip {

struct Transform {
  Vec3 position;
  float rot_y = 0.0f;  // degrees
  float rot_z = 0.0f;  // degrees, counter-clockwise
  Vec3 scale{1.0f, 1.0f, 1.0f};
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty. Computed in double so long parent chains stay exact.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  double z = 0;

  static Affine from(const Transform& t);
  Affine operator*(const Affine& rhs) const;
  Affine inverse() const;
  Vec2 apply(Vec2 p) const;
  bool mirrored() const { return a * d - b * c < 0; }
};

}  // namespace zentrip
