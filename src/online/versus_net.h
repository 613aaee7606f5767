// The versus screen object `net`: the rival and the 100-player field that the round reads, and the
// menu entries that start rounds. Until the cloud search is built, a versus rival and the field are
// drawn from the filler candidates the search itself starts from, so every mode is playable offline.
#pragma once

#include <array>
#include <string>

namespace zentrip {
class Engine;
}

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::round {
class Round;
class PlayerRecord;
class RankLetters;
struct SoundRequests;
struct MusicRequests;
}  // namespace zentrip::round

namespace zentrip::online {

struct VersusLinks {
  Engine* engine = nullptr;
  round::Round* main = nullptr;
  round::PlayerRecord* record = nullptr;
  round::SoundRequests* se = nullptr;
  round::MusicRequests* bgm = nullptr;
  round::RankLetters* keisann = nullptr;
  ads::GameAdManager* ads = nullptr;
};

class VersusNet {
 public:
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
