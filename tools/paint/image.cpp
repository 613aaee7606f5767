// The RGBA8 raster and its layering, mirroring and nearest-neighbour upscale.
// Out-of-range reads return clear and writes are dropped, so a bad offset never walks off the buffer.
#include "paint/image.h"

#include <cstddef>

namespace zentrip::paint {

// Negative sizes become 0. The members are initialised in declaration order, so the buffer is
// sized from the clamped width_ and height_: Image(-3, 5) holds no pixels.
Image::Image(int width, int height, Rgba fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgba Image::at(int x, int y) const {
  if (!contains(x, y)) {
    return {};
  }
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Image::set(int x, int y, Rgba color) {
  if (contains(x, y)) {
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
  }
}

void draw_over(Image& dst, const Image& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    for (int sx = 0; sx < src.width(); ++sx) {
      if (dst.contains(x + sx, y + sy)) {
        dst.set(x + sx, y + sy, blend_over(dst.at(x + sx, y + sy), src.at(sx, sy)));
      }
    }
  }
}

Image flipped_x(const Image& image) {
  Image out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Column x goes to width - 1 - x: in a 4-wide image, 0 goes to 3 and 1 to 2.
      out.set(image.width() - 1 - x, y, image.at(x, y));
    }
  }
  return out;
}

Image scaled(const Image& image, int factor) {
  // Factors of 1 or less, including 0 and negatives, give back an unchanged copy.
  if (factor <= 1) {
    return image;
  }
  Image out(image.width() * factor, image.height() * factor);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      // Integer division repeats each source pixel: at factor 3, output columns 3, 4 and 5 all
      // read source column 1.
      out.set(x, y, image.at(x / factor, y / factor));
    }
  }
  return out;
}

// A width or height of 0 or less paints nothing, and set() drops the pixels that lie outside.
void fill_rect(Image& image, int x, int y, int width, int height, Rgba color) {
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      image.set(px, py, color);
    }
  }
}

}  // namespace zentrip::paint
