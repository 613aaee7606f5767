// Splits a label's styled runs into lines of segments that one font can shape in one direction:
// by style, script, font coverage and bidi level, each line's segments in visual order (left to right).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "platform/sdl/sdl_script.h"

namespace zentrip {

// Which font faces draw which code points; the font chain implements it, tests fake it.
class GlyphCoverage {
 public:
  virtual ~GlyphCoverage() = default;
  virtual int first_face_providing(char32_t cp, int size_px) = 0;  // -1: no face has it
  virtual bool provides(int face, char32_t cp, int size_px) = 0;
};

struct TextSegment {
  std::string utf8;     // logical order: the shaper reverses right-to-left text itself
  std::size_t run = 0;  // index into the label's runs (its colour)
  int face = 0;
  int size_px = 16;
  Script script = Script::Latin;
  bool rtl = false;
};

struct TextLine {
  std::vector<TextSegment> segments;  // visual order
  int size_px = 16;                   // the size an empty line takes its height from
};

int text_size_px(float size_px);

std::vector<TextLine> layout_text(const std::vector<TextRun>& runs, GlyphCoverage& coverage);

}  // namespace zentrip
