// Palettes (one character -> one colour) and ramps (named light-to-dark colour runs).
// '.' is always transparent and cannot be redefined; '#' and blanks are never keys.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paint/color.h"
#include "paint/paint_error.h"

namespace zentrip::paint {

bool is_palette_key(char c);

class Palette {
 public:
  explicit Palette(std::string name = {});

  const std::string& name() const { return name_; }
  // Later sets win, which is how a character's colours override the shared ones.
  void set(char key, Rgba color);
  std::optional<Rgba> find(char key) const;

 private:
  std::string name_;
  std::array<std::optional<Rgba>, 128> colors_{};
};

// Lines "K #rrggbb[aa] [description...]".
Palette parse_palette(std::string_view text, const std::string& file, std::string name);

struct Ramp {
  std::string name;
  std::vector<Rgba> shades;  // lightest first
  SourcePos pos;
};

class RampBook {
 public:
  void add(Ramp ramp);  // a second ramp of the same name is an error
  const Ramp* find(const std::string& name) const;

 private:
  std::map<std::string, Ramp> ramps_;
};

// Lines "NAME #light #mid #dark ..." (at least one colour).
void parse_ramps(std::string_view text, const std::string& file, RampBook& into);

}  // namespace zentrip::paint
