// Reading the Parse Server's replies. They are untrusted bytes: malformed JSON, wrong shapes and
// missing fields give an error or leave the field out, and nothing here throws or reads past the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud_store.h"
#include "platform/parse/parse_schema.h"

namespace zentrip {

struct ParseFindReply {
  bool ok = false;
  std::string error;
  std::vector<CloudObject> objects;
  int dropped = 0;  // results that were not objects with a usable id
};

// {"results":[{objectId, updatedAt, fields...}, ...]}: each object keeps the class's fields whose value is
// a string, a number or a boolean, and the update time as "updateDate".
ParseFindReply parse_find_reply(std::string_view body, const ParseClass& cls);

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
