// The versus screen object `net`: the rival and the 100-player field that the round reads, and the
// menu entries that start rounds. Until the cloud search is built, a versus rival and the field are
// drawn from the filler candidates the search itself starts from, so every mode is playable offline.
#pragma once

#include <string>

#include "state/versus_field.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::state {
class RoundStarter;
class PlayerRecord;
class RankLetters;
struct SoundRequests;
struct MusicRequests;
}  // namespace zentrip::state

namespace zentrip::online {

struct VersusLinks {
  Engine* engine = nullptr;
  state::RoundStarter* main = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::MusicRequests* bgm = nullptr;
  state::RankLetters* keisann = nullptr;
  ads::GameAdManager* ads = nullptr;
};

// The rival and the field it finds are the shared VersusField the round reads.
class VersusNet : public state::VersusField {
 public:
  void bind(const VersusLinks& links) { l_ = links; }
  void register_operations();

  // Menu entries: versus, 100 players, solo.
  void matti();
  void batoru100();
  void hitori();
  // Starts the round of the mode already set, with a round track chosen at random.
  void battlestarat();
  // Deals the candidates 2..100 into the field in random order with their drop-out steps.
  void randamu100();

 private:
  bool stopped() const;
  std::string board_name(int rank, const std::string& name, bool coloured);
  void log(const std::string& text) const;

  VersusLinks l_;
};

}  // namespace zentrip::online
