// Nearest-neighbour scaling: a column map built once per call, one expanded row per source row.
#include "engine/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zentrip {
namespace {

int source_index(int d, float origin, float scale, int limit) {
  const auto s = static_cast<int>(std::floor((static_cast<float>(d) + origin + 0.5f) / scale));
  return std::clamp(s, 0, limit - 1);
}

// Fills dst from src through the column map; a destination row showing the same source row as the one
// above it is copied whole instead of expanded again.
template <class RowOf>
void copy_rows(ConstPixelView src, PixelView dst, const std::vector<int>& columns, RowOf row_of) {
  const auto row_bytes = static_cast<std::size_t>(dst.w) * sizeof(uint32_t);
  int previous = -1;
  const uint32_t* expanded = nullptr;
  for (int y = 0; y < dst.h; ++y) {
    uint32_t* out = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
    const int sy = row_of(y);
    if (sy == previous) {
      std::memcpy(out, expanded, row_bytes);
      continue;
    }
    const uint32_t* in = src.pixels + static_cast<std::ptrdiff_t>(sy) * src.pitch;
    for (int x = 0; x < dst.w; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    previous = sy;
    expanded = out;
  }
}

}  // namespace

void scale_nearest(ConstPixelView src, PixelView dst, Vec2 origin, float scale) {
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !(scale > 0.0f)) return;
  std::vector<int> columns(static_cast<std::size_t>(dst.w));
  for (int x = 0; x < dst.w; ++x) columns[static_cast<std::size_t>(x)] = source_index(x, origin.x, scale, src.w);
  copy_rows(src, dst, columns, [&](int y) { return source_index(y, origin.y, scale, src.h); });
}

void stretch_nearest(ConstPixelView src, PixelView dst, bool flip_x) {
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
  // The steps of SDL's own nearest stretch: 16.16 fixed point from half a step in. A copy made here
  // then shows the pixels the renderer drew before the copy existed, so nothing shifts when it appears
  // (and a window repainted in parts holds the same pixels as one painted whole).
  auto under = [](int d, int from, int to) {
    const int64_t step = (static_cast<int64_t>(from) << 16) / to;
    return std::min(static_cast<int>((step / 2 + d * step) >> 16), from - 1);
  };
  std::vector<int> columns(static_cast<std::size_t>(dst.w));
  for (int x = 0; x < dst.w; ++x) {
    // Mirrored after the stretch, as the renderer flips its stretched copy.
    columns[static_cast<std::size_t>(x)] = under(flip_x ? dst.w - 1 - x : x, src.w, dst.w);
  }
  copy_rows(src, dst, columns, [&](int y) { return under(y, src.h, dst.h); });
}

}  // namespace zentrip
