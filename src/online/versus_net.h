// What the round needs of the matching: the versus rival's rank, dodge count and look, and the
// 100-player field. Until matching is built these keep their initial values (r = D = 0).
#pragma once

#include <array>
#include <string>

namespace zentrip::online {

class VersusNet {
 public:
  int trank = 0;             // r: the rival's rank number
  int tdata2 = 0;            // D: the dodge count the rival's owner reached last
  std::string rival = "hh";  // the rival's character identifier
  int bgmnow = 0;            // the round's music track, restarted after a rewarded video
  // 100-player field, indexed 1..100 (entry 1 is the player). hname is markup (the coloured rank
  // letter) built around the escaped player name; hname4 is plain text.
  std::array<std::string, 101> hname{};
  std::array<std::string, 101> hname4{};
  std::array<int, 101> hrank{};
};

}  // namespace zentrip::online
