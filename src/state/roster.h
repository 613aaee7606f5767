// The character roster: seven pages of eight, a character named by its page letter and its own letter.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zentrip::state {

// Page letters by page number.
inline constexpr std::string_view kPages = "hjsgmdt";
// The order the page arrows walk (next goes right, next2 left); the tabs stand in this order.
inline constexpr std::string_view kPageWalk = "hjsgdmt";
// The character everyone starts with, and the one worn when the stored choice names no character.
inline constexpr std::string_view kFirstCharacter = "hh";
// Coin prices of page d, by slot.
inline constexpr std::array<int, 8> kCoinPrices = {500, 800, 1000, 2000, 3000, 5000, 10000, 99999};

// The character letter at `slot` (0..7) of `page`; nothing for an unknown page or slot.
std::optional<char> kyaradata(char page, int slot);
// The page number (0..6) of a page letter; nothing for any other letter.
std::optional<int> page_number(char page);
// The slot of `letter` on `page`; nothing when that page holds no such character.
std::optional<int> slot_of(char page, char letter);
// Two letters naming a character of the roster.
bool is_character(std::string_view id);
// The page after (+1) or before (-1) `page` in the arrows' walk, wrapping round.
char walk_page(char page, int step);

}  // namespace zentrip::state
