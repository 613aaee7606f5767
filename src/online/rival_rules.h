// The rival a versus search makes of a found record (its strength, look and name rules), and the
// search-size adjustments: the menu's rules apart from its screen, so a table of cases can hold them.
#pragma once

#include <string>

#include "platform/cloud_store.h"

namespace zentrip {
class Log;
class RandomStream;
}  // namespace zentrip

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::online {

inline constexpr const char* kDisguiseName = "Runwick";

// What the rival rules read of the player.
struct PlayerSide {
  std::string name;
  std::string maename, maename2;  // the last two rivals' names
  int rennwin = 0;
  int rennlose = 0;
};

struct Rival {
  std::string tname;
  int trank = 1;
  int twin = 0, tlose = 0, tdraw = 0;
  int tdata2 = 0;
  std::string tjiki;
  std::string rule;  // which strength rule chose tdata2 (the log line)
};

// The record's fields taken as a rival, with every random draw the rules make, in their order.
Rival choose_rival(const CloudObject& record, const PlayerSide& me, RandomStream& random, const Log& log);

// Search sizes: mMax for versus (2..20), mMax100 for the 100-player field (5..95).
void mattiMax(state::PlayerRecord& record, int n);
void mattiMini(state::PlayerRecord& record, int n);
void mattiMax100(state::PlayerRecord& record, int n);
void mattiMini100(state::PlayerRecord& record, int n);

}  // namespace zentrip::online
