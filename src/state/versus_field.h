// What the versus search found, as the round reads it: the rival of a versus round and the 100-player
// field. The online screen fills it; the round and the results only read and mark it.
#pragma once

#include <array>
#include <string>

namespace zentrip::state {

struct VersusField {
  // The versus rival.
  std::string tname;
  int trank = 0;  // r: the rival's rank number
  int twin = 0, tlose = 0, tdraw = 0;
  int tdata2 = 0;            // D: the dodge count up to which the rival lands accurately
  std::string tjiki = "hh";  // the rival's character identifier
  int bgmnow = 0;            // the round's music track, restarted after a rewarded video
  // 100-player field, slots 1..100 (slot 1 is the player). hname and hname2 are markup (the coloured
  // rank letter) built around escaped player names; hname3 and hname4 are plain text.
  std::array<std::string, 101> hname{}, hname2{}, hname3{}, hname4{};
  std::array<int, 101> hrank{}, hrank2{};
  std::array<int, 101> rara{};  // the dealt marks of the shuffle
  // Search state.
  int go = 0, eraend = 0, ma = 0, kisuu = 0;
};

}  // namespace zentrip::state
