// RGBA8 colours as the art files write them (#rrggbb or #rrggbbaa) and the one blend rule we use.
// Blending is integer-only so every machine paints the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zentrip::paint {

struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// "#rrggbb" (opaque) or "#rrggbbaa"; nothing else.
std::optional<Rgba> parse_color(std::string_view text);

// Source-over with straight alpha: an opaque source replaces, a clear one leaves dst as it was.
Rgba blend_over(Rgba dst, Rgba src);

}  // namespace zentrip::paint
