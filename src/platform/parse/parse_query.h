// Turns a store query into Parse's REST form: the class path and its where, order, limit and keys
// parameters, each checked against the class's fields first.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/cloud_store.h"
#include "platform/parse/parse_schema.h"

namespace zentrip {

struct ParseTarget {
  std::string target;  // "/classes/NAME?..." to append to the server address; empty on error
  std::string error;
};

// `owner_id`: the current user's object id, for a query limited to this installation's objects.
ParseTarget parse_find_target(const CloudQuery& query, const std::string& owner_id);

// The body of a create or an overwrite: only the class's fields, each of its type. Empty string on error.
ParseTarget parse_save_body(const ParseClass& cls, const nlohmann::json& fields);

// Percent-encodes everything but the unreserved characters.
std::string url_encode(std::string_view text);

}  // namespace zentrip
