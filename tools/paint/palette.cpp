// Parsing of palette and ramp files and the palette lookup used by every grid painter.
// A transparent '.' is built in so grids read the same in every palette.
#include "paint/palette.h"

#include <utility>

#include "paint/text_lines.h"

namespace zentrip::paint {

// Accepts '!' to '~' except '#', which keeps a key below 128 and so inside the colour array. '.'
// passes here, so callers that treat it specially must test for it themselves.
bool is_palette_key(char c) { return c > ' ' && c < 127 && c != '#'; }

Palette::Palette(std::string name) : name_(std::move(name)) {}

// A key that is not allowed is ignored without an error, so parse_palette checks keys itself to be
// able to report them.
void Palette::set(char key, Rgba color) {
  if (is_palette_key(key) && key != '.') {
    colors_[static_cast<unsigned char>(key)] = color;
  }
}

// An empty result means the key has no colour, which draw_grid reports as an error; a clear colour
// is a real result and is just not painted.
std::optional<Rgba> Palette::find(char key) const {
  if (key == '.') {
    return Rgba{};
  }
  if (!is_palette_key(key)) {
    return std::nullopt;
  }
  return colors_[static_cast<unsigned char>(key)];
}

Palette parse_palette(std::string_view text, const std::string& file, std::string name) {
  Palette palette(std::move(name));
  // Remembers the line of each key, because Palette::set would let a second definition replace the
  // first without notice.
  std::map<char, int> defined_at;
  for (const TextLine& line : meaningful_lines(text)) {
    const SourcePos pos{file, line.number};
    std::vector<std::string> words = split_words(line.text);
    // Words after the colour are not looked at, which leaves room for a description.
    if (words.size() < 2 || words[0].size() != 1) {
      throw PaintError(pos, "expected 'KEY #rrggbb[aa]' with a one-character key");
    }
    const char key = words[0][0];
    if (key == '.') {
      throw PaintError(pos, "'.' is always transparent and cannot be given a colour");
    }
    if (!is_palette_key(key)) {
      throw PaintError(pos, "'" + words[0] + "' cannot be a palette key");
    }
    std::optional<Rgba> color = parse_color(words[1]);
    if (!color) {
      throw PaintError(pos, "'" + words[1] + "' is not a colour (#rrggbb or #rrggbbaa)");
    }
    auto [it, fresh] = defined_at.emplace(key, line.number);
    if (!fresh) {
      throw PaintError(pos, std::string("key '") + key + "' already defined at line " + std::to_string(it->second));
    }
    palette.set(key, *color);
  }
  return palette;
}

void RampBook::add(Ramp ramp) {
  auto found = ramps_.find(ramp.name);
  if (found != ramps_.end()) {
    throw PaintError(ramp.pos, "ramp '" + ramp.name + "' already defined at " + format_pos(found->second.pos));
  }
  std::string key = ramp.name;
  ramps_.emplace(std::move(key), std::move(ramp));
}

// Returns null for an unknown name; the pointer stays valid as other ramps are added.
const Ramp* RampBook::find(const std::string& name) const {
  auto found = ramps_.find(name);
  return found == ramps_.end() ? nullptr : &found->second;
}

void parse_ramps(std::string_view text, const std::string& file, RampBook& into) {
  for (const TextLine& line : meaningful_lines(text)) {
    const SourcePos pos{file, line.number};
    std::vector<std::string> words = split_words(line.text);
    if (words.size() < 2) {
      throw PaintError(pos, "expected 'NAME #light #mid #dark ...'");
    }
    Ramp ramp{words[0], {}, pos};
    // Every word after the name must be a colour, so a ramp line has no room for a description.
    // File order is kept, and character_palette pairs shades with slot keys by that order.
    for (size_t i = 1; i < words.size(); ++i) {
      std::optional<Rgba> color = parse_color(words[i]);
      if (!color) {
        throw PaintError(pos, "'" + words[i] + "' is not a colour (#rrggbb or #rrggbbaa)");
      }
      ramp.shades.push_back(*color);
    }
    into.add(std::move(ramp));
  }
}

}  // namespace zentrip::paint
