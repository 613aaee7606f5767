// Affine composition for the scene graph.
#include "engine/transform.h"

#include <cmath>
#include <numbers>

namespace zentrip {

namespace {
// Turns local transforms into 2D matrices, multiplies them into chains, and inverts them to map
// points back. Work is in double and drops to float only when a point leaves apply. Depth travels
// beside the matrix as a plain sum, untouched by scale or rotation.
double radians(float deg) { return static_cast<double>(deg) * std::numbers::pi / 180.0; }
// Exact values at the quarter turns the game uses, so a 180-degree turn is an exact mirror.
double exact_cos(float deg) {
  const float m = std::fmod(std::fabs(deg), 360.0f);
  if (m == 0.0f) return 1.0;
  if (m == 90.0f || m == 270.0f) return 0.0;
  if (m == 180.0f) return -1.0;
  return std::cos(radians(deg));
}
// sin(x) = cos(x - 90), so 90 degrees gives cos(0) = 1 exactly.
double exact_sin(float deg) { return exact_cos(deg - 90.0f); }
}  // namespace

Affine Affine::from(const Transform& t) {
  const double cy = exact_cos(t.rot_y);
  const double cz = exact_cos(t.rot_z);
  const double sz = exact_sin(t.rot_z);
  const double sx = static_cast<double>(t.scale.x) * cy;
  const double sy = static_cast<double>(t.scale.y);
  Affine m;
  // Scale acts first, then the turn about z, then the move; rot_y = 180 only flips the sign of sx.
  m.a = cz * sx;
  m.b = sz * sx;
  m.c = -sz * sy;
  m.d = cz * sy;
  m.tx = static_cast<double>(t.position.x);
  m.ty = static_cast<double>(t.position.y);
  m.z = static_cast<double>(t.position.z);
  return m;
}

// The right side acts first, so a parent goes on the left of its child.
Affine Affine::operator*(const Affine& r) const {
  Affine m;
  m.a = a * r.a + c * r.b;
  m.b = b * r.a + d * r.b;
  m.c = a * r.c + c * r.d;
  m.d = b * r.c + d * r.d;
  m.tx = a * r.tx + c * r.ty + tx;
  m.ty = b * r.tx + d * r.ty + ty;
  m.z = z + r.z;
  return m;
}

Affine Affine::inverse() const {
  const double det = a * d - b * c;
  Affine m;
  // A zero scale or a rot_y of 90 leaves no area and so no inverse; the identity comes back.
  if (det == 0.0) return m;
  m.a = d / det;
  m.b = -b / det;
  m.c = -c / det;
  m.d = a / det;
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  m.z = -z;
  return m;
}

Vec2 Affine::apply(Vec2 p) const {
  const auto x = static_cast<double>(p.x);
  const auto y = static_cast<double>(p.y);
  return {static_cast<float>(a * x + c * y + tx), static_cast<float>(b * x + d * y + ty)};
}

}  // namespace zentrip
