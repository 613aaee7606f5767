// The character roster: seven pages of eight, a character named by its page letter and its own letter.
#pragma once

#include <optional>
#include <string_view>

namespace zentrip::state {

inline constexpr std::string_view kPages = "hjsgmdt";

// The character letter at `slot` (0..7) of `page`; nothing for an unknown page or slot.
std::optional<char> kyaradata(char page, int slot);

}  // namespace zentrip::state
