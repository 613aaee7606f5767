// UTF-8 to code points and back, for the kit's rules that count characters (names, ID numbers) and
// for its scrambler.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip::aak {

// nullopt for bytes that are not valid UTF-8 (overlongs, surrogates and values past U+10FFFF included).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t cp);
std::string encode_utf8(const std::vector<char32_t>& cps);

}  // namespace zentrip::aak
