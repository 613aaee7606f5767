// An RGBA8 raster with the few operations the painter needs: layer, mirror, integer upscale.
// Scaling is nearest-neighbour only; pixel art never gets filtered.
#pragma once

#include <vector>

#include "paint/color.h"

namespace zentrip::paint {

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgba at(int x, int y) const;
  void set(int x, int y, Rgba color);
  const std::vector<Rgba>& pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

// Source-over of src with its top-left corner at (x, y); what falls outside dst is dropped.
void draw_over(Image& dst, const Image& src, int x, int y);
Image flipped_x(const Image& image);
Image scaled(const Image& image, int factor);
// Fills a rectangle with a colour (replace, not blend); clipped to the image.
void fill_rect(Image& image, int x, int y, int width, int height, Rgba color);

}  // namespace zentrip::paint
