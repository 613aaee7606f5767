// Query parameters for Parse's REST API, built with nlohmann so that values are always quoted right.
#include "platform/parse/parse_query.h"

#include <algorithm>

namespace zentrip {

namespace {

using nlohmann::json;

// Only integers pass for an Integer field: 3 fits, while 3.0, which nlohmann stores as a float,
// and null do not. Nothing is converted, so callers turn a mismatch into an error.
bool fits(const ParseField& f, const json& v) {
  return f.type == ParseFieldType::String ? v.is_string() : v.is_number_integer();
}

// The field's name in Parse, or empty when the class has no such field.
std::string parse_name(const ParseClass& cls, const std::string& game_name) {
  // The update time is translated before the lookup because no class lists it among its fields.
  // Ordering and keys go through here; the condition in parse_find_target looks its field up
  // directly.
  if (game_name == kGameUpdateDate) return std::string(kParseUpdatedAt);
  return find_parse_field(cls, game_name) ? game_name : std::string();
}

}  // namespace

std::string url_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index outside
    // kHex. As unsigned, 0xC3 gives digits C and 3, so "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The target is assigned only at the very end, so each early return leaves it empty beside the
// error.
ParseTarget parse_find_target(const CloudQuery& query, const std::string& owner_id) {
  ParseTarget t;
  const ParseClass* cls = find_parse_class(query.class_name);
  if (!cls) {
    t.error = "unknown class \"" + query.class_name + "\"";
    return t;
  }
  json where = json::object();
  if (query.equal_to) {
    const auto& [field, value] = *query.equal_to;
    const ParseField* f = find_parse_field(*cls, field);
    if (!f) {
      t.error = "unknown field \"" + field + "\" in the condition";
      return t;
    }
    if (!fits(*f, value)) {
      t.error = "the condition on \"" + field + "\" has a value of the wrong type";
      return t;
    }
    where[field] = value;
  }
  if (query.own_only) {
    // A missing owner is an error: dropping the condition instead would widen the query to other
    // players' objects.
    if (!is_parse_object_id(owner_id)) {
      t.error = "no user to find the own objects of";
      return t;
    }
    where["owner"] = {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", owner_id}};
  }
  std::string params;
  auto add = [&params](const char* name, const std::string& value) {
    // The first parameter opens the query string with '?', later ones join with '&'. Only the
    // value is encoded, so names must already be plain.
    params += params.empty() ? '?' : '&';
    params += name;
    params += '=';
    params += url_encode(value);
  };
  if (!where.empty()) add("where", where.dump());
  if (!query.order_descending.empty()) {
    const std::string name = parse_name(*cls, query.order_descending);
    if (name.empty()) {
      t.error = "unknown field \"" + query.order_descending + "\" to order by";
      return t;
    }
    // The minus asks for descending order: "updateDate" becomes "-updatedAt".
    add("order", "-" + name);
  }
  // A limit of 0 or less becomes 1, and 5000 becomes 2000.
  add("limit", std::to_string(std::clamp(query.limit, 1, kParseMaxLimit)));
  if (!query.keys.empty()) {
    std::string keys;
    for (const std::string& k : query.keys) {
      const std::string name = parse_name(*cls, k);
      if (name.empty()) {
        t.error = "unknown field \"" + k + "\" among the keys";
        return t;
      }
      keys += keys.empty() ? "" : ",";
      keys += name;
    }
    add("keys", keys);
  }
  t.target = "/classes/" + std::string(cls->name) + params;
  return t;
}

ParseTarget parse_save_body(const ParseClass& cls, const nlohmann::json& fields) {
  ParseTarget t;
  if (!fields.is_object()) {
    t.error = "the fields to save are not an object";
    return t;
  }
  for (const auto& [name, value] : fields.items()) {
    const ParseField* f = find_parse_field(cls, name);
    if (!f) {
      t.error = "unknown field \"" + name + "\" to save";
      return t;
    }
    if (!fits(*f, value)) {
      t.error = "the field \"" + name + "\" to save has a value of the wrong type";
      return t;
    }
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw.
  // An empty object passes the loop and gives "{}".
  t.target = fields.dump(-1, ' ', false, json::error_handler_t::replace);
  return t;
}

}  // namespace zentrip
