// Reading the compliance server's replies: Base64, then UTF-8 JSON, then each field by its JSON type
// with the reply table's defaults. Failures carry their kind and byte offset only, never the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "compliance/response_data.h"

namespace zentrip::aak {

// A server text longer than this many code points is cut there.
inline constexpr std::size_t kMaxServerTextCodePoints = 1000;

struct DecodedReply {
  enum class Problem : uint8_t { None, NotBase64, NotJson, NotObject };
  Problem problem = Problem::None;
  std::size_t offset = 0;  // one past the byte where the JSON reader stopped (NotJson)
  nlohmann::json object;   // an object when problem is None
};

const char* reply_problem_name(DecodedReply::Problem p);

DecodedReply decode_reply(std::string_view body);

// The field readers: a missing key or another JSON type gives the default.
bool read_bool(const nlohmann::json& obj, const char* key);
// Integers as they are, fractions rounded half to even; out of range gives 0.
int32_t read_int32(const nlohmann::json& obj, const char* key);
int64_t read_int64(const nlohmann::json& obj, const char* key);
// A string, or another value's text form; unescaped a second time, control characters dropped and
// cut to kMaxServerTextCodePoints. nullopt when the key is missing or null.
std::optional<std::string> read_text(const nlohmann::json& obj, const char* key);

// The login result; its token is the one that was sent.
LoginResponseData read_login(const nlohmann::json& obj, const std::string& token_sent);
RegisterResponseData read_register(const nlohmann::json& obj);
// The six server texts of "Message" that give a non-empty text.
MessageTable read_message_table(const nlohmann::json& obj);

}  // namespace zentrip::aak
