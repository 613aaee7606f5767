// RGBA8 colour parsing and the integer source-over blend.
// Rounding is done in fixed point so a half-transparent layer paints the same bytes everywhere.
#include "paint/color.h"

namespace zentrip::paint {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

uint8_t to_byte(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

std::optional<Rgba> parse_color(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
    return std::nullopt;
  }
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int high = hex_digit(text[1 + i * 2]);
    int low = hex_digit(text[2 + i * 2]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    channels[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

Rgba blend_over(Rgba dst, Rgba src) {
  if (src.a == 255 || dst.a == 0) {
    return src.a == 0 ? dst : src;
  }
  if (src.a == 0) {
    return dst;
  }
  // out_a = sa + da (1 - sa); out_c = (sc sa + dc da (1 - sa)) / out_a, all scaled by 255.
  const int sa = src.a;
  const int da_scaled = dst.a * (255 - sa);  // da (1 - sa), times 255
  const int out_a255 = sa * 255 + da_scaled;
  auto mix = [&](int sc, int dc) { return to_byte((sc * sa * 255 + dc * da_scaled + out_a255 / 2) / out_a255); };
  return Rgba{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), to_byte((out_a255 + 127) / 255)};
}

}  // namespace zentrip::paint
