// The character roster: colour slots, the feature table and one line per character (characters.txt).
// A character is a base body recoloured through its ramps, with features layered behind and in front.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paint/color.h"
#include "paint/paint_error.h"

namespace zentrip::paint {

// A slot binds palette keys (lightest first) to whichever ramp a character picks for it.
struct Slot {
  std::string name;
  std::string keys;
  SourcePos pos;
};

enum class Layer { back, front };

struct Feature {
  std::string name;  // also the grid name; "NAME.F" overrides it for frame F
  Layer layer = Layer::front;
  std::string anchor;     // anchor of the body grid the feature's origin lands on
  std::vector<int> skip;  // frames the feature is not drawn in
  SourcePos pos;
};

struct ColorOverride {
  char key = 0;
  std::string ramp;  // empty when color is given directly
  int shade = 0;     // 1-based index into the ramp
  Rgba color;
};

struct Character {
  std::string id;
  std::string base;  // body grids are "BASE.1" .. "BASE.N"
  int frames = 0;
  std::vector<std::string> ramps;  // one per slot, in slot order
  std::vector<std::string> features;
  std::vector<ColorOverride> overrides;
  SourcePos pos;
};

struct Roster {
  std::string palette;  // the shared palette every character starts from
  std::vector<Slot> slots;
  std::map<std::string, Feature> features;
  std::vector<Character> characters;
};

// Lines: "palette NAME", "slot NAME K K K" (lightest first), "feature NAME back|front ANCHOR [skip=F,F]",
// "char ID BASE FRAMES RAMP... FEATURE... [K=#rrggbbaa | K=RAMP:N]...".
Roster parse_roster(std::string_view text, const std::string& file);

}  // namespace zentrip::paint
