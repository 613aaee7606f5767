// The reply table's reading rules. Numbers are range-checked as doubles before any cast, so a huge
// or non-finite value never reaches an integer conversion.
#include "compliance/reply_reader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "framework/prefs/base64.h"

namespace zentrip::aak {
namespace {

// Reads by the number kind the parser chose, and gives 0 for a missing key, a non-number or a
// value outside `Int`. A caller cannot tell such a 0 from one that was sent.
template <typename Int>
Int read_int(const nlohmann::json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end()) return 0;
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  // `is_number_integer` is also true for unsigned values, so these are excluded here and get their
  // own branch, where values above the int64 range are still compared correctly.
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    const auto v = it->get<int64_t>();
    return v < lo || v > hi ? 0 : static_cast<Int>(v);
  }
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    return v > static_cast<uint64_t>(hi) ? 0 : static_cast<Int>(v);
  }
  if (it->is_number_float()) {
    // 2.5 becomes 2 and 3.5 becomes 4. Rounding comes before the range test, so for int32
    // 2147483647.4 still fits while 2147483647.6 rounds to 2147483648 and gives 0.
    const double v = std::nearbyint(it->get<double>());  // the default rounding: half to even
    // 2^63 is exact as a double; anything at or past it cannot be an int64.
    const double top = static_cast<double>(hi) + 1.0;
    if (!std::isfinite(v) || v < static_cast<double>(lo) || v >= top) return 0;
    return static_cast<Int>(v);
  }
  return 0;
}

// The search resumes after the inserted text, so a replacement is never matched again: four
// backslashes become two, not one. `from` must not be empty, or the loop would keep finding a
// match.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// Drops C0 controls but the line feed, and DEL; cuts at a code point boundary.
std::string plain(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  std::size_t code_points = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    const bool starts_code_point = (u & 0xC0) != 0x80;
    // Only bytes that start a code point count, so the continuation bytes of the last one kept
    // still get through: C3 A9 counts once. Control characters count towards the limit although
    // they are dropped below.
    if (starts_code_point && ++code_points > kMaxServerTextCodePoints) break;
    if ((u < 0x20 && u != '\n') || u == 0x7F) continue;
    out += s[i];
  }
  return out;
}

}  // namespace

const char* reply_problem_name(DecodedReply::Problem p) {
  switch (p) {
    case DecodedReply::Problem::None:
      return "none";
    case DecodedReply::Problem::NotBase64:
      return "not Base64";
    case DecodedReply::Problem::NotJson:
      return "not JSON";
    case DecodedReply::Problem::NotObject:
      return "not a JSON object";
  }
  // Reached only by a value outside the enumerators, as each case returns.
  return "unknown";
}

// Each stage sets its own `problem`, and `object` is reset to null on failure, so callers must
// check `problem` before reading fields. Both catch blocks fall through rather than return, so
// that the decoded bytes are wiped on failure too.
DecodedReply decode_reply(std::string_view body) {
  DecodedReply r;
  std::optional<std::vector<std::byte>> bytes = decode_base64(body);
  if (!bytes) {
    r.problem = DecodedReply::Problem::NotBase64;
    return r;
  }
  // A view into `bytes`, not a copy; it must not be used after the wipe.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  try {
    r.object = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    r.problem = DecodedReply::Problem::NotJson;
    r.offset = e.byte;
    r.object = nlohmann::json();
  } catch (const nlohmann::json::exception&) {
    // A number past a double's range ("1e999"): not a reply we can read, whatever its place.
    r.problem = DecodedReply::Problem::NotJson;
    r.object = nlohmann::json();
  }
  // The parsed object holds its own copies by now. `explicit_bzero` is used because an ordinary
  // clear of a buffer about to be freed may be optimised away.
  if (!bytes->empty()) explicit_bzero(bytes->data(), bytes->size());
  // Valid JSON such as `[1,2]` or `null` ends here, which lets the field readers rely on an
  // object.
  if (r.problem == DecodedReply::Problem::None && !r.object.is_object()) {
    r.problem = DecodedReply::Problem::NotObject;
    r.object = nlohmann::json();
  }
  return r;
}

// Only a JSON `true` gives true; 1 and "true" read as false.
bool read_bool(const nlohmann::json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

int32_t read_int32(const nlohmann::json& obj, const char* key) { return read_int<int32_t>(obj, key); }
int64_t read_int64(const nlohmann::json& obj, const char* key) { return read_int<int64_t>(obj, key); }

std::optional<std::string> read_text(const nlohmann::json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  // The number 12 becomes "12" and an object its compact JSON text.
  std::string s = it->is_string() ? it->get<std::string>() : it->dump();
  // A server text may carry a line break as a literal backslash-n; the order of these three matters.
  replace_all(s, "\\\"", "\"");
  replace_all(s, "\\n", "\n");
  // Folding pairs last keeps `\\n` as a backslash and a line feed; done first, it would make a new
  // `\n` for the line feed step and lose the backslash.
  replace_all(s, "\\\\", "\\");
  // Cleaning follows the unescaping, so the length limit applies to the final text.
  return plain(s);
}

// Missing fields are not an error: an empty object gives `isok` false and zeros. `srvTime` is read
// from the key "saveTimeStamp".
LoginResponseData read_login(const nlohmann::json& obj, const std::string& token_sent) {
  LoginResponseData r;
  r.token = token_sent;
  r.isok = read_bool(obj, "isok");
  r.accountType = read_int32(obj, "accountType");
  r.age = read_int32(obj, "age");
  r.restrictType = read_int32(obj, "restrictType");
  r.remainTime = read_int32(obj, "remainTime");
  r.srvTime = read_int64(obj, "saveTimeStamp");
  return r;
}

// Unlike a login, the token comes from the reply itself. For `token` and `msg`, a missing or null
// value becomes an empty string.
RegisterResponseData read_register(const nlohmann::json& obj) {
  RegisterResponseData r;
  r.isok = read_bool(obj, "isok");
  r.accountType = read_int32(obj, "accountType");
  r.token = read_text(obj, "token").value_or("");
  r.age = read_int32(obj, "age");
  r.msg = read_text(obj, "msg").value_or("");
  r.restrictType = read_int32(obj, "restrictType");
  r.remainTime = read_int32(obj, "remainTime");
  r.srvTime = read_int64(obj, "saveTimeStamp");
  return r;
}

MessageTable read_message_table(const nlohmann::json& obj) {
  MessageTable table;
  const auto it = obj.find("Message");
  if (it == obj.end() || !it->is_object()) return table;
  static constexpr std::array<const char*, 6> kKeys = {"denyLoginMessage",   "unidentifyMessage",
                                                       "strictLoginMessage", "strictLimitMessage",
                                                       "mentionMessage",     "strictRemainMessage"};
  for (const char* key : kKeys) {
    std::optional<std::string> text = read_text(*it, key);
    // The test is on the cleaned text, so one made only of dropped control characters is left out
    // as well. A key found in the table therefore has text to show.
    if (text && !text->empty()) table.emplace(key, std::move(*text));
  }
  return table;
}

}  // namespace zentrip::aak
