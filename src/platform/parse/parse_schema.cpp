// The profile class "MainData" with its ten fields, and the ranking boards' classes.
#include "platform/parse/parse_schema.h"

#include <array>

namespace zentrip {

namespace {

constexpr std::array kMainDataFields{
    ParseField{"MyID", ParseFieldType::String},  ParseField{"coinPP", ParseFieldType::Integer},
    ParseField{"name", ParseFieldType::String},  ParseField{"rank", ParseFieldType::Integer},
    ParseField{"exp", ParseFieldType::Integer},  ParseField{"data2", ParseFieldType::Integer},
    ParseField{"win", ParseFieldType::Integer},  ParseField{"lose", ParseFieldType::Integer},
    ParseField{"draw", ParseFieldType::Integer}, ParseField{"jiki", ParseFieldType::String},
};

// A ranking board's row: the player's name and best value.
constexpr std::array kBoardFields{ParseField{"name", ParseFieldType::String},
                                  ParseField{"value", ParseFieldType::Integer}};

constexpr std::array kClasses{ParseClass{"MainData", kMainDataFields}, ParseClass{"Board0", kBoardFields},
                              ParseClass{"Board2", kBoardFields}, ParseClass{"Board3", kBoardFields},
                              ParseClass{"Board4", kBoardFields}};

// Longer ids are not Parse's and would only bloat a path.
constexpr std::size_t kMaxObjectIdLength = 64;

}  // namespace

const ParseClass* find_parse_class(std::string_view name) {
  for (const ParseClass& c : kClasses) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const ParseField* find_parse_field(const ParseClass& cls, std::string_view name) {
  for (const ParseField& f : cls.fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool is_parse_object_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxObjectIdLength) return false;
  for (const char c : id) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

}  // namespace zentrip
