// The compliance request as the server reads it: a flat JSON object of strings with ": " after each
// key and "," between entries, in UTF-8, in Base64, as the one form field "params".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrip::aak {

using RequestFields = std::vector<std::pair<std::string, std::string>>;

// {"k": "v","k2": "v2"}: quote, backslash and control characters escaped, everything else as it is.
std::string request_json(const RequestFields& fields);
// "params=" + the percent-encoded Base64 of `json`.
std::string request_form(std::string_view json);
// Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
std::string percent_encode(std::string_view text);
// Overwrites the text's bytes before clearing it: names, ID numbers and tokens leave no copy behind.
void wipe(std::string& s);

}  // namespace zentrip::aak
