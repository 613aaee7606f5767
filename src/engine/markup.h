// Label markup: <size=N>, <color=#rrggbb[aa]>, case-insensitive and nestable, "\n" line breaks.
// Unknown or unbalanced tags are drawn as text; &lt; &gt; &amp; write literal characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"

namespace zentrip {

struct MarkupStyle {
  float size = 40.0f;  // in the label's points
  Color color;
};

struct StyledRun {
  std::string text;
  MarkupStyle style;
  bool line_break_after = false;
};

std::vector<StyledRun> parse_markup(std::string_view text, MarkupStyle base);
// Plain text: one run per line, no tag is interpreted.
std::vector<StyledRun> plain_runs(std::string_view text, MarkupStyle base);
// Turns any text (another player's name) into markup that shows it literally.
std::string escape_markup(std::string_view text);
// "#rrggbb" or "#rrggbbaa"; false when malformed.
bool parse_hex_color(std::string_view text, Color& out);

}  // namespace zentrip
