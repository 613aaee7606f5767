// The round controller's public fields by name, each with its meaning: one table that the runner's
// fixtures (`set main.FIELD`), the trace's end line and a reader of the code all use.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "round/round.h"

namespace zentrip::round {

struct RoundField {
  using Member = std::variant<int Round::*, float Round::*, bool Round::*, std::string Round::*>;
  std::string_view name;
  Member member;
  std::string_view meaning;
  bool end_line = false;  // printed on the trace's end line
};

std::span<const RoundField> round_fields();
const RoundField* find_round_field(std::string_view name);

// Writes `text` into the field, parsed by its type; false when it does not parse.
bool set_round_field(Round& r, const RoundField& f, const std::string& text);

}  // namespace zentrip::round
