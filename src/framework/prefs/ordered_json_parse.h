// Parsing JSON into the member-order-keeping document type in linear time: its own parser looks every
// member name up by a linear search of the object, which makes a pool of many entries quadratic.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace zentrip {

// The same document nlohmann's ordered parser builds (a repeated name keeps its first place and takes its
// last value); false on any syntax error, with `out` then unspecified.
bool parse_ordered_json(std::string_view text, nlohmann::ordered_json& out);

}  // namespace zentrip
