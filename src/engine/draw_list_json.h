// A draw list as one line of JSON and back: the recording renderer's dumps and the bare replay benchmark.
// Floats are written in their shortest exact form, so a loaded list equals the dumped one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/draw_list.h"

namespace zentrip {

// One line, no trailing newline. Fields at their default value are left out.
std::string draw_list_to_json(const DrawList& list);

// nullopt with a message naming the command and field when the line is not a valid draw list.
std::optional<DrawList> draw_list_from_json(std::string_view line, std::string& error);

}  // namespace zentrip
