// Rank letters.
#include "state/rank_letters.h"

#include <array>

namespace zentrip::state {

// Turns a rank number into its letter, then derives the length, the padding and the coloured copy
// from that letter, so the fields agree after each call.
void RankLetters::rannku(int i) {
  static constexpr std::array<const char*, 12> kLetters = {"C-", "C", "C+", "B-", "B", "B+",
                                                           "A-", "A", "A+", "S-", "S", "S+"};
  if (i <= 0) i = 1;
  // Rank 12 is the last table entry; beyond it the excess is appended, so 13 gives "S+1".
  ra = i <= 12 ? kLetters[static_cast<std::size_t>(i - 1)] : "S+" + std::to_string(i - 12);
  suu = static_cast<int>(ra.size());
  kuu = suu == 1 ? "   " : (suu == 2 ? " " : "");
  const char* tag = i >= 10  ? "<Color=#905090ff>"
                    : i >= 7 ? "<Color=#c94545ff>"
                    : i >= 4 ? "<Color=#c58030ff>"
                             : "<Color=#45a732ff>";
  ra2 = std::string(tag) + ra + "</color>";
}

}  // namespace zentrip::state
