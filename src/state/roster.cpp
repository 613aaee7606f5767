// The roster table.
#include "state/roster.h"

#include <array>

namespace zentrip::state {

// Finds a character letter by page and slot: the page's position in kPages picks the row, so both
// must keep the same order; page 's', slot 2 gives 'a'.
std::optional<char> kyaradata(char page, int slot) {
  static constexpr std::array<std::string_view, 7> kLetters = {"hjmkatvs", "kdsgmeta", "bsaroiug", "onizadst",
                                                               "pyuckmns", "mcdhbsfr", "bamugkro"};
  const std::size_t p = kPages.find(page);
  if (p == std::string_view::npos || slot < 0 || slot > 7) return std::nullopt;
  return kLetters[p][static_cast<std::size_t>(slot)];
}

}  // namespace zentrip::state
