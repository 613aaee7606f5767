// Label layout before rasterising: hard line breaks, wrapping at libunibreak's opportunities, script
// resolution, font choice per code point, bidi levels from fribidi, segments, and the reordering of
// segments into visual order per line.
#include "platform/sdl/sdl_text_layout.h"

#include <fribidi.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sdl/sdl_utf8.h"

namespace zentrip {
namespace {

bool is_bidi_control(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
         cp == 0x061C;
}

struct LineChar {
  char32_t cp;
  std::size_t run;
  int size_px;
};

struct LogicalLine {
  std::vector<LineChar> chars;
  int size_px = 16;
};

std::vector<LogicalLine> split_lines(const std::vector<TextRun>& runs) {
  std::vector<LogicalLine> lines;
  if (runs.empty()) return lines;
  lines.emplace_back();
  lines.back().size_px = text_size_px(runs.front().size_px);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const int px = text_size_px(runs[r].size_px);
    if (lines.back().chars.empty()) lines.back().size_px = px;
    for (const char32_t cp : decode_utf8(runs[r].text)) {
      if (cp == U'\n') {
        lines.emplace_back();
        lines.back().size_px = px;
      } else if (cp != U'\r') {
        lines.back().chars.push_back(LineChar{cp, r, px});
      }
    }
    if (runs[r].line_break_after) {
      lines.emplace_back();
      lines.back().size_px = px;
    }
  }
  return lines;
}

// Embedding levels per character; the paragraph direction comes from the first strong character.
std::vector<int> bidi_levels(const std::vector<LineChar>& chars) {
  const auto n = static_cast<FriBidiStrIndex>(chars.size());
  std::vector<int> out(chars.size(), 0);
  if (n == 0) return out;
  std::vector<FriBidiChar> text(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) text[i] = chars[i].cp;
  std::vector<FriBidiCharType> types(chars.size());
  std::vector<FriBidiBracketType> brackets(chars.size());
  fribidi_get_bidi_types(text.data(), n, types.data());
  fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(chars.size(), 0);
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) return out;
  // Only for rule L1: trailing white space drops to the paragraph level. No map is wanted.
  if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr, nullptr) == 0)
    return out;
  // Levels run 0..125 once fribidi has succeeded; it stores them in a signed char.
  for (std::size_t i = 0; i < levels.size(); ++i) out[i] = static_cast<unsigned char>(levels[i]);
  return out;
}

// Common and inherited characters join the script before them at the same bidi level; leading ones
// join the first strong one of that level run. A level run of digits alone stays Common.
std::vector<Script> resolve_scripts(const std::vector<LineChar>& chars, const std::vector<int>& levels) {
  std::vector<Script> out(chars.size(), Script::Common);
  std::size_t begin = 0;
  while (begin < chars.size()) {
    std::size_t end = begin;
    while (end < chars.size() && levels[end] == levels[begin]) ++end;
    std::size_t first_strong = end;
    for (std::size_t i = begin; i < end; ++i) {
      const Script s = script_of(chars[i].cp);
      if (is_strong(s)) {
        out[i] = s;
        if (first_strong == end) first_strong = i;
      } else if (first_strong < i) {
        out[i] = out[i - 1];
      }
    }
    for (std::size_t i = begin; i < first_strong && first_strong < end; ++i) out[i] = out[first_strong];
    begin = end;
  }
  return out;
}

// Spaces, digits and marks stay in the face before them (at the same bidi level) when it has them,
// so a run of Arabic or CJK is not cut at every space; letters always start from the primary face.
std::vector<int> choose_faces(const std::vector<LineChar>& chars, const std::vector<int>& levels,
                              GlyphCoverage& coverage, std::string_view lang) {
  std::vector<int> faces(chars.size(), 0);
  int prev = -1;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const LineChar& c = chars[i];
    const bool same_level = i > 0 && levels[i] == levels[i - 1];
    int face = -1;
    if (!is_strong(script_of(c.cp)) && same_level && coverage.provides(prev, c.cp, c.size_px)) face = prev;
    if (face < 0) face = coverage.first_face_providing(c.cp, c.size_px);
    if (face < 0) face = prev >= 0 ? prev : 0;  // nothing has it: the face draws its missing-glyph box
    if (const int own = coverage.face_for_lang(face, lang); own != face && coverage.provides(own, c.cp, c.size_px))
      face = own;
    faces[i] = face;
    prev = face;
  }
  return faces;
}

struct LeveledSegment {
  TextSegment segment;
  int level = 0;
};

// Rule L2 on whole segments: from the highest level down to the lowest odd one, reverse every
// stretch at that level or above. Within a segment the order stays logical for the shaper.
void reorder_visual(std::vector<LeveledSegment>& segs) {
  if (segs.empty()) return;
  int max_level = 0;
  int min_level = segs.front().level;
  for (const auto& s : segs) {
    max_level = std::max(max_level, s.level);
    min_level = std::min(min_level, s.level);
  }
  const int lowest_odd = min_level % 2 == 1 ? min_level : min_level + 1;
  for (int level = max_level; level >= lowest_odd; --level) {
    std::size_t i = 0;
    while (i < segs.size()) {
      if (segs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < segs.size() && segs[j].level >= level) ++j;
      std::reverse(segs.begin() + static_cast<std::ptrdiff_t>(i), segs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

TextLine build_line(const LogicalLine& line, GlyphCoverage& coverage, std::string_view lang) {
  TextLine out;
  out.size_px = line.size_px;
  const auto& chars = line.chars;
  if (chars.empty()) return out;
  const std::vector<int> levels = bidi_levels(chars);
  const std::vector<Script> scripts = resolve_scripts(chars, levels);
  const std::vector<int> faces = choose_faces(chars, levels, coverage, lang);

  std::vector<LeveledSegment> segs;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // Embeddings, overrides, isolates and marks have done their work in the levels; no face draws them.
    if (is_bidi_control(chars[i].cp)) continue;
    const int level = levels[i];
    const bool starts = segs.empty() || segs.back().level != level || segs.back().segment.run != chars[i].run ||
                        segs.back().segment.face != faces[i] || segs.back().segment.script != scripts[i];
    if (starts) {
      TextSegment s;
      s.run = chars[i].run;
      s.face = faces[i];
      s.size_px = chars[i].size_px;
      s.script = scripts[i];
      s.rtl = level % 2 == 1;
      segs.push_back(LeveledSegment{std::move(s), level});
    }
    append_utf8(segs.back().segment.utf8, chars[i].cp);
  }
  reorder_visual(segs);
  out.segments.reserve(segs.size());
  for (auto& s : segs) out.segments.push_back(std::move(s.segment));
  return out;
}

bool is_space(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\u3000'; }

// The part [begin, end) of a line, without the spaces it ends with (they hang past the wrap width).
LogicalLine slice(const LogicalLine& line, std::size_t begin, std::size_t end) {
  while (end > begin && is_space(line.chars[end - 1].cp)) --end;
  LogicalLine out;
  out.size_px = line.size_px;
  out.chars.assign(line.chars.begin() + static_cast<std::ptrdiff_t>(begin),
                   line.chars.begin() + static_cast<std::ptrdiff_t>(end));
  if (!out.chars.empty()) out.size_px = out.chars.front().size_px;
  return out;
}

// Greedy wrapping: each line takes the most text up to a break opportunity that fits `wrap_px`.
std::vector<LogicalLine> wrap(const LogicalLine& line, GlyphCoverage& coverage, std::string_view lang, int wrap_px) {
  const std::size_t n = line.chars.size();
  if (wrap_px <= 0 || n == 0) return {line};
  std::vector<utf32_t> text(n);
  for (std::size_t i = 0; i < n; ++i) text[i] = line.chars[i].cp;
  // The library's lookup index is built once per process before its first use.
  static const bool ready = [] {
    init_linebreak();
    return true;
  }();
  (void)ready;
  std::vector<char> breaks(n);
  const std::string tag(lang);  // libunibreak tailors the CJK classes for "ja", "ko" and "zh"
  set_linebreaks_utf32(text.data(), n, tag.empty() ? nullptr : tag.c_str(), breaks.data());
  const auto fits = [&](std::size_t begin, std::size_t end) {
    return line_width(build_line(slice(line, begin, end), coverage, lang), coverage) <= wrap_px;
  };
  std::vector<LogicalLine> out;
  std::size_t begin = 0;
  std::size_t last_fit = 0;  // end of the longest piece from `begin` that fits; 0: none yet
  for (std::size_t i = 0; i < n; ++i) {
    // The last character always closes a piece, whatever its break class says.
    if (breaks[i] != LINEBREAK_ALLOWBREAK && breaks[i] != LINEBREAK_MUSTBREAK && i + 1 < n) continue;
    const std::size_t end = i + 1;
    if (fits(begin, end)) {
      last_fit = end;
      continue;
    }
    if (last_fit > begin) {
      out.push_back(slice(line, begin, last_fit));
      begin = last_fit;
      // The piece after the break starts again; alone it may fit.
      last_fit = fits(begin, end) ? end : begin;
    }
    if (last_fit == begin) {
      // One unbreakable piece wider than the box: it overflows rather than splitting a word.
      out.push_back(slice(line, begin, end));
      begin = end;
      last_fit = end;
    }
  }
  if (begin < n) out.push_back(slice(line, begin, n));
  return out;
}

}  // namespace

int line_width(const TextLine& line, GlyphCoverage& coverage) {
  int w = 0;
  for (const TextSegment& s : line.segments) w += coverage.measure(s);
  return w;
}

int line_height(const TextLine& line, GlyphCoverage& coverage) {
  if (line.segments.empty()) {
    int ascent = 0;
    int height = 0;
    coverage.vertical_metrics(0, line.size_px, ascent, height);
    return height;
  }
  int baseline = 0;
  int below = 0;
  for (const TextSegment& s : line.segments) {
    int ascent = 0;
    int height = 0;
    coverage.vertical_metrics(s.face, s.size_px, ascent, height);
    baseline = std::max(baseline, ascent);
    below = std::max(below, height - ascent);
  }
  return baseline + below;
}

FittedText fit_text(const std::vector<TextRun>& runs, GlyphCoverage& coverage, std::string_view lang, int wrap_px,
                    int height_px, int extra_px) {
  const auto fits = [&](const std::vector<TextLine>& lines) {
    int height = 0;
    for (const TextLine& line : lines) {
      if (wrap_px > 0 && line_width(line, coverage) + extra_px > wrap_px) return false;
      height += line_height(line, coverage);
    }
    // One line is drawn whole however tall its face's line is (its glyphs lie within it): only lines
    // stacked past the box's height would spill out of it.
    return height_px <= 0 || lines.size() <= 1 || height <= height_px;
  };
  FittedText out;
  out.lines = layout_text(runs, coverage, lang, wrap_px);
  if (fits(out.lines)) return out;
  std::vector<TextRun> smaller = runs;
  // Integer pixel sizes: a step that rounds to the size before it is skipped.
  for (float scale = kFitStep; scale >= kFitFloor - 1e-4f; scale *= kFitStep) {
    bool changed = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const float size = runs[i].size_px * scale;
      changed = changed || text_size_px(size) != text_size_px(smaller[i].size_px);
      smaller[i].size_px = size;
    }
    if (!changed) continue;
    out.lines = layout_text(smaller, coverage, lang, wrap_px);
    out.scale = scale;
    if (fits(out.lines)) return out;
  }
  out.fits = false;
  return out;
}

int text_size_px(float size_px) {
  if (!(size_px >= 1.0f)) return 1;  // also catches NaN
  if (size_px > 1024.0f) return 1024;
  return static_cast<int>(std::lround(size_px));
}

std::vector<TextLine> layout_text(const std::vector<TextRun>& runs, GlyphCoverage& coverage, std::string_view lang,
                                  int wrap_px) {
  std::vector<TextLine> lines;
  for (const LogicalLine& hard : split_lines(runs)) {
    for (const LogicalLine& line : wrap(hard, coverage, lang, wrap_px))
      lines.push_back(build_line(line, coverage, lang));
  }
  return lines;
}

}  // namespace zentrip
