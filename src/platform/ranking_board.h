// Online ranking boards 0, 2, 3 and 4: one row per player holding the best value sent, and a view of
// a board's top rows with the player's own place (1 + the rows strictly better). Completion comes
// through poll() on the main loop, never inside the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentrip {

// The values a board takes; anything else is refused by every back end (a server checks again).
struct BoardRange {
  int board = -1;
  int32_t low = 0;
  int32_t high = -1;  // inclusive
};
inline constexpr BoardRange kBoardRanges[] = {
    {0, 0, 499},    // high score
    {2, 0, 99999},  // hundred-player wins
    {3, 0, 150},    // cleared stages
    {4, 0, 50},     // rank
};
inline std::optional<BoardRange> board_range(int board) {
  for (const BoardRange& r : kBoardRanges) {
    if (r.board == board) return r;
  }
  return std::nullopt;
}
inline bool board_accepts(int board, int64_t value) {
  const auto r = board_range(board);
  return r && value >= r->low && value <= r->high;
}

struct BoardRow {
  std::string name;  // as the player typed it: show it as literal text
  int32_t value = 0;
  int place = 0;
};

struct BoardView {
  bool ok = false;
  std::string error;  // why the board is not available
  int board = -1;
  std::vector<BoardRow> top;
  std::optional<BoardRow> own;  // the player's row, if they sent one
  int64_t rows = 0;
};

struct BoardSendResult {
  bool ok = false;
  std::string error;
  int32_t best = 0;  // the player's best on that board after the send
};

class RankingBoard {
 public:
  using Id = uint64_t;
  virtual ~RankingBoard() = default;
  // Sends the player's value under their name; the board keeps the better of it and the stored one.
  virtual Id send(int board, int32_t value, const std::string& name,
                  std::function<void(const BoardSendResult&)> done) = 0;
  // The board's first `top` rows, best first (ties by who got there first), and the player's place.
  virtual Id view(int board, int top, std::function<void(const BoardView&)> done) = 0;
  virtual void cancel(Id id) = 0;
  // Frame step 3: delivers what completed.
  virtual void poll() = 0;
  virtual std::size_t in_flight() const = 0;
};

}  // namespace zentrip
