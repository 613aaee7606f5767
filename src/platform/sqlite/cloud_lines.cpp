// Reading the embedded cloud store's text form, and the names a stored object may use.
#include "platform/sqlite/cloud_lines.h"

#include <array>

namespace zentrip {

namespace {

// A name of 64 characters passes and one of 65 is refused.
constexpr std::size_t kMaxNameLength = 64;
// The store's own fields: a client never writes them.
constexpr std::array<std::string_view, 5> kReserved = {"objectId", "createdAt", "updatedAt", "updateDate", "ACL"};

// Plain ASCII ranges keep the answer independent of the locale, so a byte of an accented UTF-8
// letter is not a letter here.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole, 64-bit JSON integer; a float or a string is not taken.
std::optional<int64_t> whole_number(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) return v.get<int64_t>();
  return std::nullopt;
}

// Fills `out` from one parsed line; returns why it cannot, or empty.
std::string read_line(const nlohmann::json& j, CloudLine& out) {
  if (!j.is_object()) return "not a JSON object";
  const auto cls = j.find("class");
  // The order matters: the iterator is tested before it is read, and get<std::string>() throws on
  // a value that is not a string.
  if (cls == j.end() || !cls->is_string() || !valid_cloud_name(cls->get<std::string>()))
    return "\"class\" must be a class name";
  out.class_name = cls->get<std::string>();
  if (const auto id = j.find("id"); id != j.end()) {
    // An empty id is how CloudLine says that the line gave none, so a line may not spell one out.
    if (!id->is_string() || id->get<std::string>().empty()) return "\"id\" must be a non-empty string";
    out.id = id->get<std::string>();
  }
  const auto fields = j.find("fields");
  if (fields == j.end()) return "\"fields\" is missing";
  // Reserved names are refused inside "fields", so a line gives its date beside "fields", not
  // within it.
  if (std::string why = cloud_fields_problem(*fields); !why.empty()) return why;
  out.fields = *fields;
  for (const char* key : {"updateDate", "age"}) {
    const auto v = j.find(key);
    if (v == j.end()) continue;
    const auto n = whole_number(*v);
    if (!n || *n < 0) return std::string("\"") + key + "\" must be a whole number of milliseconds, 0 or more";
    // The two keys share one check and differ in their first letter. A line with both fills both
    // members, and insert_lines then prefers update_date.
    if (key[0] == 'u') {
      out.update_date = *n;
    } else {
      out.age_ms = *n;
    }
  }
  if (const auto own = j.find("own"); own != j.end()) {
    if (!own->is_boolean()) return "\"own\" must be true or false";
    out.own = own->get<bool>();
  }
  return {};
}

}  // namespace

// Dots, quotes and brackets are all refused, which lets plan_find append a name to "$." and reach
// one top-level key.
bool valid_cloud_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || !is_letter(name.front())) return false;
  for (char c : name) {
    if (!is_letter(c) && !is_digit(c) && c != '_') return false;
  }
  return true;
}

std::string cloud_fields_problem(const nlohmann::json& fields) {
  if (!fields.is_object()) return "the fields must be a JSON object";
  for (const auto& [name, value] : fields.items()) {
    if (!valid_cloud_name(name)) return "\"" + name + "\" is not a field name";
    // The match is exact and case-sensitive: "ACL" is refused while "acl" passes.
    for (std::string_view reserved : kReserved) {
      if (name == reserved) return "\"" + name + "\" is the store's own field";
    }
  }
  return {};
}

CloudLines parse_cloud_lines(std::string_view text) {
  CloudLines out;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline the rest of the text was the last line, and emptying it ends the loop. A
    // newline at the very end starts no further line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Skipped lines count too, so N in a problem is the line's place in the whole text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only a '#' in the first column marks a comment; " #x" goes to the parser and is reported.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    // The last argument turns exceptions off: bad text comes back as a discarded value, and the
    // remaining lines are still read.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    CloudLine parsed;
    const std::string why = j.is_discarded() ? "not valid JSON" : read_line(j, parsed);
    if (why.empty()) {
      out.lines.push_back(std::move(parsed));
    } else {
      out.problems.push_back("line " + std::to_string(number) + ": " + why);
    }
  }
  return out;
}

}  // namespace zentrip
