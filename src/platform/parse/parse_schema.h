// The classes the game keeps on the Parse Server and their fields: anything else is refused on the
// client, so a typo never reaches the server as a new column or a query on a field nobody indexes.
#pragma once

#include <span>
#include <string_view>

namespace zentrip {

enum class ParseFieldType { String, Integer };

struct ParseField {
  std::string_view name;
  ParseFieldType type;
};

struct ParseClass {
  std::string_view name;
  std::span<const ParseField> fields;
};

// The game's name for the backend's own update time, and Parse's.
inline constexpr std::string_view kGameUpdateDate = "updateDate";
inline constexpr std::string_view kParseUpdatedAt = "updatedAt";
// The largest page the server hands out (its maxLimit).
inline constexpr int kParseMaxLimit = 2000;

// nullptr for a class the game does not keep.
const ParseClass* find_parse_class(std::string_view name);
const ParseField* find_parse_field(const ParseClass& cls, std::string_view name);

// Object ids go into request paths: only the letters and digits Parse makes them from.
bool is_parse_object_id(std::string_view id);

}  // namespace zentrip
