// The ranking screen's standings, sends and board view.
#include "menus/ranking_screen.h"

#include "engine/engine.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/request_arrays.h"
#include "state/screen_links.h"

namespace zentrip::menus {

namespace {
// Runs the ranking screen from opening to closing. Opening saves the current mode, switches to the
// ranking mode and fills in the standings from the record; closing restores that mode. A tap on a
// standing tests its value, sends it to a board and, once the send succeeds, asks for the board's
// top rows. pending_ holds the request under way and bars a second one, while open_ guards the
// handlers and the delayed hiding. bind must run before the screen is used.
constexpr int kOverlay = 2;
constexpr int kStages = 150;
constexpr float kSlideIn = 0.4f;
constexpr float kSlideOut = 0.8f;
constexpr float kParkedX = -40.0f;
// First strong isolate ... pop directional isolate.
constexpr const char* kIsolate = "\u2068";
constexpr const char* kPopIsolate = "\u2069";

// Returns the sequence length the lead byte announces, or 0 for a continuation byte or another
// byte that cannot lead.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}
}  // namespace

// Walks the name one code point at a time and wraps the result in an isolate. Dropped controls do
// not count towards max_chars; replacement marks do.
std::string board_name(const std::string& name, std::size_t max_chars) {
  std::string out = kIsolate;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size() && chars < max_chars;) {
    const std::size_t n = utf8_length(static_cast<unsigned char>(name[i]));
    // The length test comes first, so a sequence cut off at the end of the name is never read past
    // its last byte.
    bool whole = n != 0 && i + n <= name.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(name[i + k]) >> 6) == 0x2;
    // A broken sequence becomes one replacement mark; directional controls of the name's own are dropped.
    const std::string_view c = whole ? std::string_view(name).substr(i, n) : std::string_view("\uFFFD");
    // Matches U+202A to U+202E (E2 80 AA to AE) and U+2066 to U+2069 (E2 81 A6 to A9). A U+2069
    // left in the name would end the isolate early.
    const bool control = c.size() == 3 && static_cast<unsigned char>(c[0]) == 0xE2 &&
                         ((static_cast<unsigned char>(c[1]) == 0x80 && static_cast<unsigned char>(c[2]) >= 0xAA &&
                           static_cast<unsigned char>(c[2]) <= 0xAE) ||
                          (static_cast<unsigned char>(c[1]) == 0x81 && static_cast<unsigned char>(c[2]) >= 0xA6 &&
                           static_cast<unsigned char>(c[2]) <= 0xA9));
    // Bytes below 0x20, such as a line break, are dropped too, which keeps the row on one line.
    if (!control && !(c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x20)) {
      out += c;
      ++chars;
    }
    // A broken sequence advances one byte, so a good character after it survives: E3 81 41 gives
    // two marks and then "A".
    i += whole ? n : 1;
  }
  return out + kPopIsolate;
}

void RankingScreen::bind() {
  SceneGraph& s = l_.engine->scene();
  panel_ = s.find("Ranking/Panel");
  best_ = s.find("Ranking/Panel/Row1/Value");
  rank_ = s.find("Ranking/Panel/Row2/Value");
  yuu_ = s.find("Ranking/Panel/Row3/Value");
  cleared_ = s.find("Ranking/Panel/Row4/Value");
  view_ = s.find("Ranking/Panel/Board");
  view_title_ = s.find("Ranking/Panel/Board/Title");
  own_ = s.find("Ranking/Panel/Board/Own");
  status_ = s.find("Ranking/Panel/Board/Status");
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i] = s.find("Ranking/Panel/Board/Rows/R" + std::to_string(i));
  if (panel_.is_null()) l_.engine->log().warning("[settei] the layout has no ranking panel");
}

void RankingScreen::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("settei", "rankinggamenn", [this] { rankinggamenn(); });
  ops.add("settei", "rankingModo", [this] { rankingModo(); });
  ops.add("settei", "ranking", [this](const OpArg& a) {
    if (const int* p = std::get_if<int>(&a)) ranking(*p);
  });
  ops.add("settei", "boardModo", [this] { boardModo(); });
  // Runs when the slide out is over; the open_ test keeps a reopened panel visible.
  ops.add("settei", "ranking_parked", [this] {
    if (!open_) show(panel_, false);
  });
}

void RankingScreen::show(Handle h, bool on) const {
  if (l_.engine->scene().get(h)) l_.engine->show(h, on);
}

void RankingScreen::say(Handle h, const std::string& text) const {
  if (SceneObject* o = l_.engine->scene().get(h); o && o->label) o->label->text = text;
}

// Moves the panel along x only. It is activated before sliding in, and hidden by the delayed
// operation after sliding out. Cancelling that operation on both paths stops an earlier close from
// hiding a panel that has just reopened.
void RankingScreen::slide(Handle panel, bool in) {
  Engine& e = *l_.engine;
  if (!e.scene().get(panel)) return;
  if (in) e.scene().set_active(panel, true);
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.axes = {true, false, false};
  t.value = {in ? 0.0f : kParkedX, 0.0f, 0.0f};
  t.duration = in ? kSlideIn : kSlideOut;
  e.tweens().start(panel, t);
  e.delayed().cancel("settei", "ranking_parked");
  if (!in) e.delayed().invoke("settei", "ranking_parked", kSlideOut);
}

// Counts the stages from 1 to kStages whose saved entry is above zero; there is no stored total.
int RankingScreen::count_cleared() const {
  int n = 0;
  for (int i = 1; i <= kStages; ++i) n += l_.record->get_int(state::kuri_key(i)) > 0 ? 1 : 0;
  return n;
}

void RankingScreen::rankinggamenn() {
  // The screen opens from the menu or the settings panel over it, and once.
  const bool from_settings = l_.over_settings && l_.over_settings();
  if (open_ || l_.main->stopped() || (l_.main->held() && !from_settings)) return;
  open_ = true;
  l_.fades->fade_out(kOverlay);
  l_.se->request(state::cue::kTap);
  slide(panel_, true);
  show(view_, false);
  // Saved before set_mode replaces it, so that closing can return to the mode the screen was
  // opened from.
  parked_mode_ = l_.main->mode();
  l_.main->set_mode(state::kModeRanking);
  state::PlayerRecord& r = *l_.record;
  const int rank = r.get_int("rank");
  // Must come before the rank label is built, which reads the letter from keisann->ra.
  l_.keisann->rannku(rank);
  kurisuu = count_cleared();
  say(best_, std::to_string(r.get_int("HiScorePP")));
  say(rank_, " " + l_.keisann->ra + "<size=19> (" + std::to_string(rank) + ")</size>");
  say(yuu_, std::to_string(r.get_int("yuu")));
  say(cleared_, std::to_string(kurisuu));
}

void RankingScreen::rankingModo() {
  if (!open_) return;
  open_ = false;
  // Gives up a send or view still under way; the zero after it lets the next opening start a new
  // request.
  if (pending_ != 0 && l_.board) l_.board->cancel(pending_);
  pending_ = 0;
  l_.fades->fade_in(kOverlay);
  l_.se->request(state::cue::kTap);
  slide(panel_, false);
  l_.main->set_mode(parked_mode_);
}

void RankingScreen::ranking(int button) {
  if (!open_) return;
  const BoardButton* row = nullptr;
  // Finds the button's row: button 2 sends "rank" to board 4. A number not in the table leaves row
  // null and nothing happens.
  for (const BoardButton& b : kBoardButtons) row = b.button == button ? &b : row;
  if (row == nullptr) return;
  l_.se->request(state::cue::kTap);
  rannsyu = button;
  // A null entry marks the cleared stages, which are counted at the moment of the tap.
  const int32_t value = row->entry ? l_.record->get_int(row->entry) : count_cleared();
  // A refused value is still traced, but it plays the refusal cue and leaves the board view as it
  // was.
  const bool sent = board_accepts(row->board, value);
  l_.engine->trace().emit(TraceEvent("board").add("board", row->board).add("value", value).add("sent", sent));
  if (!sent) {
    l_.se->request(state::cue::kRefused);
    return;
  }
  if (pending_ != 0) return;  // one send and view at a time
  show(view_, true);
  say(view_title_, std::to_string(row->board));
  say(status_, "…");
  for (Handle h : rows_) say(h, "");
  say(own_, "");
  if (!l_.board) {
    show_board(BoardView{false, "no ranking service", row->board, {}, {}, 0});
    return;
  }
  const int board = row->board;
  const std::string name = l_.record->get_string("name");
  // The view is requested from inside the send's reply, and pending_ then passes from the send's
  // id to the view's. Replies must arrive after the call has returned, because the returned id is
  // stored last.
  pending_ = l_.board->send(board, value, name, [this, board](const BoardSendResult& r) {
    if (!r.ok) {
      pending_ = 0;
      show_board(BoardView{false, r.error, board, {}, {}, 0});
      return;
    }
    pending_ = l_.board->view(board, static_cast<int>(rows_.size()), [this](const BoardView& v) {
      pending_ = 0;
      show_board(v);
    });
  });
}

void RankingScreen::show_board(const BoardView& v) {
  TraceEvent ev("board");
  ev.add("board", v.board).add("ok", v.ok);
  // On failure only the status changes, to "-"; ranking has already blanked the rows.
  if (!v.ok) {
    l_.engine->log().info("[settei] board " + std::to_string(v.board) + " is not available: " + v.error);
    l_.engine->trace().emit(ev);
    say(status_, "-");
    return;
  }
  say(status_, "");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // A board with fewer entries than rows leaves the remaining rows blank.
    if (i >= v.top.size()) {
      say(rows_[i], "");
      continue;
    }
    const BoardRow& r = v.top[i];
    say(rows_[i], std::to_string(r.place) + ".  " + board_name(r.name) + "  " + std::to_string(r.value));
  }
  // The player's place is optional: place 12 of 340 rows reads "12 / 340", and without one the
  // label stays blank.
  if (v.own) {
    say(own_, std::to_string(v.own->place) + " / " + std::to_string(v.rows));
    ev.add("place", v.own->place);
  }
  l_.engine->trace().emit(ev.add("rows", v.rows).add("top", static_cast<int64_t>(v.top.size())));
}

void RankingScreen::boardModo() {
  if (!open_) return;
  l_.se->request(state::cue::kTap);
  show(view_, false);
}

}  // namespace zentrip::menus
