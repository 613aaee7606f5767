// Defensive readers over nlohmann's non-throwing parse.
#include "platform/parse/parse_replies.h"

#include <nlohmann/json.hpp>

namespace zentrip {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxMessageBytes = 160;
// A session token Parse makes is "r:" and 32 hex digits; anything far longer is not one.
constexpr std::size_t kMaxTokenBytes = 256;

// Malformed text gives a discarded value instead of an exception.
json parse_or_discard(std::string_view body) { return json::parse(body.begin(), body.end(), nullptr, false); }

// The pointer refers into `obj`, so the document must outlive it.
const json* member(const json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A missing member, a wrong type and an empty string all come back as empty, so callers cannot
// tell them apart.
std::string text_member(const json& obj, const char* key) {
  const json* v = member(obj, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Accepts '!' to '~' only, which shuts out spaces, line breaks and bytes beyond ASCII.
bool is_token(const std::string& t) {
  if (t.empty() || t.size() > kMaxTokenBytes) return false;
  for (const char c : t) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// Reads the length from the lead byte's top bits: 0xC3 is 11000011, so two bytes. A continuation
// byte such as 0x80 gives 0.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8_length(c);
    bool whole = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
    if (!whole) {
      // Drops a single byte and tries again at the next, so a good character after a broken one
      // survives: 0xC3 followed by 'A' leaves "A".
      i += 1;
      continue;
    }
    if (n == 1 && (c < 0x20 || c == 0x7F)) {
      i += 1;
      continue;
    }
    // The whole character must fit: with 159 bytes out and a limit of 160, a two-byte character
    // ends the text.
    if (out.size() + n > max_bytes) break;
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

ParseError parse_error_reply(std::string_view body) {
  ParseError e;
  const json doc = parse_or_discard(body);
  const json* code = doc.is_discarded() ? nullptr : member(doc, "code");
  if (code && code->is_number_integer()) {
    const auto c = code->get<int64_t>();
    // The range is checked in 64 bits before narrowing to int; a code outside it stays 0, as if
    // there were none.
    if (c > 0 && c < 1000000) e.code = static_cast<int>(c);
  }
  e.message = printable(doc.is_discarded() ? std::string() : text_member(doc, "error"), kMaxMessageBytes);
  return e;
}

ParseLogin parse_login_reply(std::string_view body) {
  ParseLogin l;
  const json doc = parse_or_discard(body);
  if (doc.is_discarded() || !doc.is_object()) {
    l.error = "the log-in reply is not a JSON object";
    return l;
  }
  l.user_id = text_member(doc, "objectId");
  l.session_token = text_member(doc, "sessionToken");
  // Both parts must pass, and both are cleared otherwise, so a failed log-in carries neither.
  if (!is_parse_object_id(l.user_id) || !is_token(l.session_token)) {
    l.error = "the log-in reply has no usable user id and session";
    l.user_id.clear();
    l.session_token.clear();
    return l;
  }
  l.ok = true;
  return l;
}

std::string parse_created_id(std::string_view body) {
  const json doc = parse_or_discard(body);
  if (doc.is_discarded()) return {};
  const std::string id = text_member(doc, "objectId");
  // An id with other characters, such as "ab/c", counts as none.
  return is_parse_object_id(id) ? id : std::string();
}

}  // namespace zentrip
