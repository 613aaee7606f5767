// Splits a label's styled runs into lines of segments that one font can shape in one direction:
// wrapped to a width at the line-break opportunities of UAX #14, then by style, script, font coverage
// and bidi level, each line's segments in visual order (left to right).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "platform/sdl/sdl_script.h"

namespace zentrip {

struct TextSegment;

// Which font faces draw which code points; the font chain implements it, tests fake it.
class GlyphCoverage {
 public:
  virtual ~GlyphCoverage() = default;
  virtual int first_face_providing(char32_t cp, int size_px) = 0;  // -1: no face has it
  virtual bool provides(int face, char32_t cp, int size_px) = 0;
  // The face that draws `face`'s characters for language `lang` ("ja", "zh-tw"): han characters take
  // different forms by language. `face` itself when the language has no face of its own.
  virtual int face_for_lang(int face, std::string_view /*lang*/) { return face; }
  // The segment's advance in pixels, shaped as it will be drawn; wrapping measures lines with it.
  virtual int measure(const TextSegment& segment) = 0;
  // A face's ascent and line height at a size, in pixels; fitting a label to its box stacks lines by them.
  virtual void vertical_metrics(int /*face*/, int size_px, int& ascent, int& height) {
    ascent = size_px;
    height = size_px + size_px / 4;
  }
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

// `lang` picks the faces by language and tailors the breaks for CJK; a line wider than `wrap_px`
// (> 0) breaks at its last opportunity that fits (a word wider than that stays whole).
std::vector<TextLine> layout_text(const std::vector<TextRun>& runs, GlyphCoverage& coverage, std::string_view lang = {},
                                  int wrap_px = 0);
// The width of a laid-out line: its segments' advances.
int line_width(const TextLine& line, GlyphCoverage& coverage);
// The height of a laid-out line: every face hangs from the tallest one's baseline, as it is drawn.
int line_height(const TextLine& line, GlyphCoverage& coverage);

// A label's lines at the largest of its size steps that fits `wrap_px` wide and, when it takes several
// lines, `height_px` tall (0: no limit that way), each step a tenth smaller, down to half: a label is
// made smaller, never clipped.
// `extra_px` is what a line takes beside its advances (an outline's stroke on both sides).
struct FittedText {
  std::vector<TextLine> lines;
  float scale = 1.0f;  // of the runs' sizes
  bool fits = true;    // false: even half the size overflows
};
inline constexpr float kFitStep = 0.9f;
inline constexpr float kFitFloor = 0.5f;
FittedText fit_text(const std::vector<TextRun>& runs, GlyphCoverage& coverage, std::string_view lang, int wrap_px,
                    int height_px, int extra_px = 0);

}  // namespace zentrip
