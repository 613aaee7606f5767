// Nearest-neighbour scaling of 32-bit pixel buffers: the world target onto the window in one pass, and
// sprites stretched once to their drawn size. Repeated rows are copied whole.
#pragma once

#include <cstdint>

#include "engine/geometry.h"

namespace zentrip {

struct PixelView {
  uint32_t* pixels = nullptr;
  int w = 0;
  int h = 0;
  int pitch = 0;  // in pixels
};

struct ConstPixelView {
  const uint32_t* pixels = nullptr;
  int w = 0;
  int h = 0;
  int pitch = 0;  // in pixels
};

// Fills all of `dst` from `src`: destination pixel (x, y) takes the source pixel under
// ((x + origin.x) / scale, (y + origin.y) / scale), clamped to the source's edges. `origin` is where
// the destination's top-left corner lies in scaled source pixels.
void scale_nearest(ConstPixelView src, PixelView dst, Vec2 origin, float scale);

// Fills all of `dst` with all of `src` stretched to it on each axis on its own (a sprite pre-scaled to
// the size it is drawn at): destination pixel (x, y) takes the source pixel under its centre, stepped as
// SDL's nearest stretch steps (16.16 fixed point), and mirrored left to right when `flip_x`.
void stretch_nearest(ConstPixelView src, PixelView dst, bool flip_x);

}  // namespace zentrip
