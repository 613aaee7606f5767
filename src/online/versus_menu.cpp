// The menu's entries, the player and rival panels, and the round start they lead to.
#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "engine/markup.h"
#include "online/versus_net.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/request_arrays.h"
#include "state/screen_links.h"
#include "state/stage_table.h"

namespace zentrip::online {

namespace {
// Leads from the menu into a round and fills the player and rival panels. hitori, hitoriRito and
// stagemode set the mode on main and then call battlestarat, which clears the search panels,
// starts the round and picks its music; found_start calls it with the mode main already holds.
// eraend at 1 blocks battlestarat, so an entry that must start regardless clears it first. The
// panel methods share keisann, which holds only the last rank worked out, so its letters are read
// straight after rannku.
constexpr const char* kPanelName = "闪避达人";
constexpr float kFlownY = 20.0f;
}  // namespace

void VersusNet::bind_objects() {
  SceneGraph& s = l_.engine->scene();
  // A path missing from the layout is logged and leaves a null handle, so binding carries on with
  // the remaining objects.
  const auto f = [&](const char* path) {
    const Handle h = s.find(path);
    if (h.is_null()) l_.engine->log().warning(std::string("[net] the layout has no object ") + path);
    return h;
  };
  o_.board = f("Menu/Board");
  o_.shelf = f("Menu/Shelf");
  o_.bob = f("Menu/Shelf/Bob");
  o_.player = f("Play/Field/Player");
  o_.rival = f("Play/Field/Rival");
  o_.start_board = f("Hud/StartBoard");
  o_.searching = f("Versus/Searching");
  o_.indicator = f("Versus/Searching/Indicator");
  o_.japanese_note = f("Versus/JapaneseNote");
  o_.found = f("Versus/Found");
  o_.failed = f("Versus/Failed");
  o_.search100 = f("Versus/Search100");
  o_.name_board = f("Versus/Board");
  o_.rival_name = f("Versus/Found/Rival/Name");
  o_.rival_rank = f("Versus/Found/Rival/Rank");
  o_.rival_record = f("Versus/Found/Rival/Record");
  o_.rival_data2 = f("Versus/Found/Rival/Data2");
  o_.player_panel = f("Versus/Player");
  o_.player_name = f("Versus/Player/Name");
  o_.player_rank = f("Versus/Player/Rank");
  o_.player_record = f("Versus/Player/Record");
  o_.player_data2 = f("Versus/Player/Data2");
  o_.player_streak = f("Versus/Player/Streak");
  for (std::size_t i = 0; i < o_.columns.size(); ++i)
    o_.columns[i] = f(("Versus/Board/Col" + std::to_string(i)).c_str());
}

void VersusNet::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("net", "matti", [this] { matti(); });
  ops.add("net", "batoru100", [this] { batoru100(); });
  ops.add("net", "hitori", [this] { hitori(); });
  ops.add("net", "hitoriRito", [this] { hitoriRito(); });
  ops.add("net", "stagemode", [this] { stagemode(); });
  ops.add("net", "battlestarat", [this] { battlestarat(); });
  ops.add("net", "mattiEnd", [this] { mattiEnd(); });
  ops.add("net", "mattiEnd2", [this] { mattiEnd2(); });
  ops.add("net", "mattiEnd100", [this] { mattiEnd100(); });
  ops.add("net", "hnamekaki", [this] { hnamekaki(); });
  // The round start a search scheduled: only for the search it was scheduled by, while the menu waits.
  ops.add("net", "found_start", [this] {
    // start_for_ and search_ differ once another search has taken over, and held() covers a round
    // that has left the menu's waiting state. Without this test a late scheduled call could start
    // a round nobody is waiting for.
    if (start_for_ != search_ || l_.main->held()) {
      log("[net] a round start for an old search: dropped");
      return;
    }
    battlestarat();
  });
}

void VersusNet::log(const std::string& text) const { l_.engine->log().info(text); }

bool VersusNet::stopped() const { return l_.main->held(); }

void VersusNet::show(Handle h, bool on) const { l_.engine->show(h, on); }

void VersusNet::say(Handle h, const std::string& text) const {
  SceneObject* o = l_.engine->scene().get(h);
  // Unchanged text returns early, so the trace records changes only and a panel can be refilled
  // freely.
  if (!o || !o->label || o->label->text == text) return;
  o->label->text = text;
  l_.engine->trace().emit(TraceEvent("text").add("path", l_.engine->scene().path_of(h)).add("text", text));
}

void VersusNet::move_to(Handle h, float x, float y, bool only_x, float duration) const {
  if (!l_.engine->scene().get(h)) return;
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  // Only one axis is animated, and the other coordinate in value is ignored. The menu flights pass
  // x as 0 and still keep their own x.
  t.axes = only_x ? Axes::only_x() : Axes::only_y();
  t.value = {x, y, 0.0f};
  t.duration = duration;
  l_.engine->tweens().start(h, t);
}

// rannku must run first, since it sets the letters that both forms read from keisann. The coloured
// form escapes the name, so a name containing a tag shows as typed; the plain form must be escaped
// by its user, and escaping it here would do so twice.
std::string VersusNet::board_name(int rank, const std::string& name, bool coloured) {
  state::RankLetters& k = *l_.keisann;
  k.rannku(rank);
  // The board names are markup: the name is someone's own text, so only the letter's colour is a tag.
  // The plain names stay plain; whoever shows them escapes them.
  if (coloured) return k.ra2 + k.kuu + " " + escape_markup(name);
  return k.ra + k.kuu + " " + name;
}

// Sends both menu parts up to y 20 with a duration of 1. put_back_menu undoes this.
void VersusNet::menuutobi() {
  move_to(o_.board, 0.0f, kFlownY, false, 1.0f);
  move_to(o_.shelf, 0.0f, kFlownY, false, 1.0f);
}

void VersusNet::put_back_menu() {
  SceneGraph& s = l_.engine->scene();
  // The flights are stopped before the positions are set, as a tween still running would carry the
  // parts away again.
  l_.engine->tweens().stop(o_.board);
  l_.engine->tweens().stop(o_.shelf);
  // main keeps the resting places by index: 0 for the board, 1 for the shelf. Index 3 belongs to
  // the stage group and is written by stagemode.
  const Vec2 board = l_.main->start_point(0);
  const Vec2 shelf = l_.main->start_point(1);
  if (s.get(o_.board)) s.set_world_position(o_.board, {board.x, board.y, 0.0f});
  if (s.get(o_.shelf)) s.set_world_position(o_.shelf, {shelf.x, shelf.y, 0.0f});
}

void VersusNet::mattidataP() {
  state::PlayerRecord& r = *l_.record;
  // A rank of 0 or below is corrected in the record itself, not just on the panel, so later
  // readers get 1 as well.
  if (r.get_int("rank") <= 0) r.set_int("rank", 1);
  say(o_.player_name, r.store().has("name") ? r.get_string("name") : kPanelName);
  l_.keisann->rannku(r.get_int("rank"));
  say(o_.player_rank, l_.keisann->ra2);
  say(o_.player_record, std::to_string(r.get_int("win")) + " / " + std::to_string(r.get_int("lose")) + " / " +
                            std::to_string(r.get_int("draw")));
  say(o_.player_data2, std::to_string(r.get_int("data2")));
  const int streak = r.get_int("rennwin");
  // The streak label is hidden at 0, and its old text stays until the next win streak replaces it.
  show(o_.player_streak, streak > 0);
  if (streak > 0) say(o_.player_streak, std::to_string(streak) + "連勝");
}

void VersusNet::mattidata() {
  // The rival's letter is written to its label before mattidataP runs, because that call works out
  // the player's rank in the same keisann and overwrites ra2.
  l_.keisann->rannku(trank);
  say(o_.rival_rank, l_.keisann->ra2);
  say(o_.rival_name, tname);
  say(o_.rival_record, std::to_string(twin) + " / " + std::to_string(tlose) + " / " + std::to_string(tdraw));
  say(o_.rival_data2, std::to_string(tdata2));
  mattidataP();
}

void VersusNet::hitori() {
  if (stopped()) return;
  // Cleared so that battlestarat does not return at its first line. hitoriRito starts the same
  // mode but neither clears eraend nor asks for the banner.
  eraend = 0;
  l_.ads->ShowBanner();
  // The round's start slides the title away itself.
  show(o_.found, false);
  // The mode is set before battlestarat, which reads it to decide whether kigae2 runs.
  l_.main->set_mode(state::kModeSolo);
  battlestarat();
}

void VersusNet::hitoriRito() {
  if (stopped()) return;
  show(o_.found, false);
  l_.main->set_mode(state::kModeSolo);
  battlestarat();
}

void VersusNet::stagemode() {
  // The detail panel stands over the menu, so this start asks only whether the round waits.
  if (!l_.main->ready()) return;
  // Without a stage object the id is 0. is_stage_id has to refuse 0, because l_.stage is used
  // further down with no other null check.
  const int id = l_.stage ? l_.stage->selected() : 0;
  if (!state::is_stage_id(id)) {
    log("[net] no stage is selected: no stage round");
    return;
  }
  l_.engine->tweens().stop(o_.bob);
  eraend = 0;
  show(o_.japanese_note, false);
  // Where the stage group stands now is where a failed stage's retry brings it back to.
  if (l_.engine->scene().get(o_.stage_group)) {
    // Read before the flight below starts; taken later, the saved point would lie somewhere on the
    // way up to y 20.
    const Vec3 p = l_.engine->scene().world_position(o_.stage_group);
    l_.main->set_start_point(3, {p.x, p.y});
  }
  show(o_.board, false);
  show(o_.shelf, false);
  move_to(o_.stage_group, 0.0f, kFlownY, false, 1.0f);
  show(o_.found, false);
  show(o_.player_panel, false);
  l_.stage->leave_for_round();
  l_.main->set_mode(state::kModeStage);
  battlestarat();
}

void VersusNet::battlestarat() {
  // Leaves before anything is touched, so a blocked start changes no panel, music or round state.
  if (eraend == 1) return;
  show(o_.japanese_note, false);
  l_.engine->tweens().stop(o_.bob);
  // kyara is optional, and a menu without it still starts rounds.
  if (l_.kyara) l_.kyara->modosi();
  log(std::to_string(l_.record->get_int("rank")));
  log("trank:" + std::to_string(trank));
  show(o_.search100, false);
  show(o_.name_board, false);
  // The cards give way to the round's own rival label.
  show(o_.found, false);
  show(o_.player_panel, false);
  // Only a versus round needs this call, and it comes before StartSet. Solo and stage starts skip
  // it.
  if (l_.main->mode() == state::kModeVersus) l_.main->kigae2();
  l_.main->StartSet();
  l_.main->kuriku();
  ma = 0;
  // The track is drawn from the gameplay stream, so adding or removing a draw here shifts the
  // later gameplay draws. bgmnow keeps the number that was requested.
  bgmnow = l_.engine->gameplay_random().Range(2, 10);
  l_.bgm->request(bgmnow);
}

}  // namespace zentrip::online
