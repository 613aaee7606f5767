// The ranking screen: the player's four standings, each sent to its online board on a tap (when the
// value is one the board can hold) and then shown as the board's top rows with the player's place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/handle.h"
#include "platform/ranking_board.h"

namespace zentrip {
class Engine;
}

namespace zentrip::state {
class PlayerRecord;
class RoundStarter;
class RankLetters;
struct SoundRequests;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::menus {

struct RankingLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::FadeRequests* fades = nullptr;
  state::RoundStarter* main = nullptr;
  state::RankLetters* keisann = nullptr;
  RankingBoard* board = nullptr;        // none: every board reads as not available
  std::function<bool()> over_settings;  // the settings panel is open beneath the ranking screen
};

// A name another player chose, as a board row shows it: at most `max_chars` characters and isolated
// from the text around it, so a right-to-left name cannot reorder the place and value beside it.
std::string board_name(const std::string& name, std::size_t max_chars = 12);

// Which board a ranking button sends to and the test its value must pass.
struct BoardButton {
  int button;
  int board;
  const char* entry;  // the saved entry sent (cleared stages are counted instead)
};
inline constexpr std::array<BoardButton, 4> kBoardButtons = {{
    {1, 0, "HiScorePP"},
    {2, 4, "rank"},
    {3, 2, "yuu"},
    {4, 3, nullptr},
}};

class RankingScreen {
 public:
  explicit RankingScreen(RankingLinks links) : l_(links) {}
  void bind();
  void register_operations();

  void rankinggamenn();
  void rankingModo();
  void ranking(int button);
  // Closes the board view back to the ranking screen.
  void boardModo();
  bool is_open() const { return open_; }

  int kurisuu = 0;
  int rannsyu = 0;

 private:
  int count_cleared() const;
  void show_board(const BoardView& v);
  void show(Handle h, bool on) const;
  void say(Handle h, const std::string& text) const;
  void slide(Handle panel, bool in);

  RankingLinks l_;
  bool open_ = false;
  RankingBoard::Id pending_ = 0;
  int parked_mode_ = 0;
  Handle panel_, best_, rank_, yuu_, cleared_, view_, view_title_, own_, status_;
  std::array<Handle, 10> rows_{};
};

}  // namespace zentrip::menus
