// Reading the Parse Server's replies. They are untrusted bytes: malformed JSON, wrong shapes and
// missing fields give an error or leave the field out, and nothing here throws or reads past the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud_store.h"
#include "platform/parse/parse_find_reader.h"
#include "platform/parse/parse_schema.h"

namespace zentrip {

struct ParseError {
  int code = 0;         // Parse's error code, 0 when the reply had none
  std::string message;  // printable, cut short
};
ParseError parse_error_reply(std::string_view body);

struct ParseLogin {
  bool ok = false;
  std::string error;
  std::string user_id;
  std::string session_token;
};
ParseLogin parse_login_reply(std::string_view body);

// The object id of a create ({"objectId":...}); empty when the reply has none.
std::string parse_created_id(std::string_view body);

// Printable text of at most `max_bytes`, cut at a character boundary: for a server's words in a log line.
std::string printable(std::string_view text, std::size_t max_bytes);

}  // namespace zentrip
