// The kit store's scrambling: every UTF-16 code unit XORed with the key's code unit at i mod 32.
// Obfuscation only, not protection: anyone with the binary can read and write the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace zentrip::aak {

inline constexpr std::size_t kScramblerKeyLength = 32;
// Our own key; a setting may replace it with another 32 upper-case hex digits.
inline constexpr std::string_view kBuiltInScramblerKey = "5A3E91C07D24B8F6E01A9C53D7B2468F";

// `setting` when it is exactly 32 upper-case hex digits, else the built-in key and one warning (which
// never shows the value).
std::string scrambler_key_from_setting(std::string_view setting, const Log& log);

// UTF-8 in, UTF-8 out (NUL may occur in either); nullopt when `text` is not valid UTF-8. Applying it
// twice with the same key gives the text back.
std::optional<std::string> scramble(std::string_view text, std::string_view key);

}  // namespace zentrip::aak
