// Small value types shared by the engine and the platform back ends: vectors, rectangles, colours.
#pragma once

#include <cstdint>

namespace zentrip {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct RectF {
  float x = 0.0f;  // left
  float y = 0.0f;  // top (screen space: y grows downwards)
  float w = 0.0f;
  float h = 0.0f;
};

struct SizeI {
  int w = 0;
  int h = 0;
};

struct Color {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace zentrip
