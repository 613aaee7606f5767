// Reading JSON text from files and settings: byte order marks trimmed, no exceptions, and a reason
// for the log line when the text is not JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zentrip {

// Removes every U+FEFF (as UTF-8) from both ends; editors on some systems add them.
std::string_view TrimByteOrderMarks(std::string_view text);

struct JsonText {
  std::optional<nlohmann::json> value;  // none when the text is not JSON
  std::string error;                    // the parser's reason, for a log line
};

// The text without its byte order marks, parsed; an empty text is an error like any other.
JsonText ParseJsonText(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace zentrip
