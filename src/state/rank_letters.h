// Rank letters (keisann.rannku): the plain letter, the coloured letter and the padding that lines
// names up in a column. Used by the results, the matching and the ranking screens.
#pragma once

#include <string>

namespace zentrip::state {

class RankLetters {
 public:
  // Sets ra, ra2, suu and kuu for rank `i`. A rank of 0 or below is shown as rank 1: otherwise the
  // letter of whoever asked before would be shown.
  void rannku(int i);

  std::string ra;   // "C-" .. "S+", "S+1", ...
  std::string ra2;  // ra inside its colour tag
  int suu = 0;      // length of ra
  std::string kuu;  // blanks that pad ra to three columns
};

}  // namespace zentrip::state
