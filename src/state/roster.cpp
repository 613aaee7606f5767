// The roster table.
#include "state/roster.h"

namespace zentrip::state {

namespace {
// Turns page letters and slots into character letters and back through one table, whose rows
// follow kPages, not kPageWalk: row 4 is page m and row 5 is page d. Both lookups go through
// page_number(), and is_character() accepts an id only if slot_of() finds it.
constexpr std::array<std::string_view, 7> kLetters = {"hjmkatvs", "kdsgmeta", "bsaroiug", "onizadst",
                                                      "pyuckmns", "mcdhbsfr", "bamugkro"};
}

std::optional<char> kyaradata(char page, int slot) {
  const auto p = page_number(page);
  if (!p || slot < 0 || slot > 7) return std::nullopt;
  return kLetters[static_cast<std::size_t>(*p)][static_cast<std::size_t>(slot)];
}

std::optional<int> page_number(char page) {
  const std::size_t p = kPages.find(page);
  if (page == '\0' || p == std::string_view::npos) return std::nullopt;
  return static_cast<int>(p);
}

std::optional<int> slot_of(char page, char letter) {
  const auto p = page_number(page);
  if (!p || letter == '\0') return std::nullopt;
  const std::size_t s = kLetters[static_cast<std::size_t>(*p)].find(letter);
  if (s == std::string_view::npos) return std::nullopt;
  return static_cast<int>(s);
}

bool is_character(std::string_view id) { return id.size() == 2 && slot_of(id[0], id[1]).has_value(); }

char walk_page(char page, int step) {
  const std::size_t n = kPageWalk.size();
  const std::size_t at = kPageWalk.find(page);
  if (at == std::string_view::npos) return kPageWalk.front();
  // The remainder of a negative step is negative, so n is added before the unsigned cast: from
  // 'h', step -1 gives shift 6 and lands on 't'.
  const std::size_t shift = static_cast<std::size_t>(((step % static_cast<int>(n)) + static_cast<int>(n)));
  return kPageWalk[(at + shift) % n];
}

}  // namespace zentrip::state
