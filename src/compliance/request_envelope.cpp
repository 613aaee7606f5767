// The request envelope; the server compares it byte for byte with its own writing of the same fields.
#include "compliance/request_envelope.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "framework/prefs/base64.h"

namespace zentrip::aak {
namespace {

// The two digit sets are not interchangeable: JSON escapes use lower case and percent-encoding
// upper case, and the server compares the bytes.
constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

void append_quoted(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    // Taken as unsigned because `char` may be signed: UTF-8 bytes from 0x80 up would then be
    // negative and pass the `< 0x20` test as controls.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

// Fields keep the order of the vector, and a repeated key is written again. Reordering them
// changes the bytes the server compares. No fields give `{}`.
std::string request_json(const RequestFields& fields) {
  std::string out = "{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    append_quoted(out, fields[i].first);
    out += ": ";
    append_quoted(out, fields[i].second);
  }
  out += '}';
  return out;
}

std::string percent_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    // In Base64 this leaves `+`, `/` and `=` to be encoded, so `e30=` becomes `e30%3D`. A bare `+`
    // in a form would be read as a space.
    if (unreserved(c)) {
      out += c;
    } else {
      const auto u = static_cast<unsigned char>(c);
      out += '%';
      out += kUpperHex[u >> 4];
      out += kUpperHex[u & 15];
    }
  }
  return out;
}

std::string request_form(std::string_view json) {
  const auto bytes = std::as_bytes(std::span<const char>(json.data(), json.size()));
  std::string base64 = encode_base64(bytes);
  std::string form = "params=" + percent_encode(base64);
  // The Base64 text is as readable as the JSON it encodes, so it is wiped once the form is built.
  // `json` is only viewed and stays with the caller.
  wipe(base64);
  return form;
}

void wipe(std::string& s) {
  // The overwrite has to precede `clear`, which sets the size to 0 and leaves the old characters
  // in the buffer.
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

}  // namespace zentrip::aak
