// Where one frame's drawing differs from the frame before it, so a window drawn in software repaints and
// sends the display only those parts: from one frame to the next most of the screen (the backdrop, the
// HUD's frames and labels) stays as it was. A command draws nothing outside its bounds cut to the clip
// it is drawn under, so two commands alike in every field with the same cut bounds draw the same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/draw_list.h"

namespace zentrip {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

// The whole pixels under the float box (x0, y0)-(x1, y1), and one more on every side: SDL rounds a
// float edge either way. Empty for an empty box or one not made of finite numbers.
PixelRect pixels_around(float x0, float y0, float x1, float y1);

// Every field alike, floats compared exactly: a command that moved by any amount has changed.
bool same_command(const DrawCommand& a, const DrawCommand& b);

// The output pixels a sprite or fill can touch: its rectangle rounded outwards by a pixel, and the box
// around it turned about its centre when rotated. Empty for clips and text (text is measured by the
// painter, which knows the faces).
PixelRect draw_bounds(const DrawCommand& c);

// The damaged part of a frame, kept in tiles and handed back as few rectangles that do not overlap:
// tiles side by side in a band make one, bands damaged over the same columns make one.
class Damage {
 public:
  static constexpr int kTileWidth = 64;
  static constexpr int kTileHeight = 16;

  // Nothing damaged on an output of `size`.
  void reset(SizeI size);
  void add(const PixelRect& r);
  void add_all() { add({0, 0, size_.w, size_.h}); }
  bool any() const;
  // The damaged tiles as rectangles, cut to the output.
  const std::vector<PixelRect>& rects();

 private:
  SizeI size_;
  int columns_ = 0;
  int bands_ = 0;
  std::vector<uint8_t> tiles_;
  std::vector<PixelRect> rects_;
};

// Adds to `damage` where two frames' command lists draw differently: for a command that changed, was cut
// differently, or is only in one of them, its bounds in each frame it is in. `*_bounds[i]` are the cut
// bounds of command i. A command put in or taken out is matched past, so the rest of the list stays
// unchanged (a label that appears does not damage every command drawn after it).
void add_command_damage(std::span<const DrawCommand> before, std::span<const PixelRect> before_bounds,
                        std::span<const DrawCommand> after, std::span<const PixelRect> after_bounds, Damage& damage);

// Grows `areas` until every rectangle of `whole` that meets one lies inside it, merging the areas that
// come to overlap into the box around both: what must be drawn in one piece (a sprite SDL stretches
// itself maps its pixels from where its clipped edges fall) is never cut by an area's edge.
void enclose(std::vector<PixelRect>& areas, std::span<const PixelRect> whole);

}  // namespace zentrip
