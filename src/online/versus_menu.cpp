// The menu's round starts and the field they build. The cloud search has not landed yet: a versus
// rival of the player's own rank and a field of filler candidates stand in for its records, drawn the
// way the search draws them, so the round sees the same kinds of values.
#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "engine/markup.h"
#include "online/versus_net.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/request_arrays.h"
#include "state/roster.h"
#include "state/screen_links.h"

namespace zentrip::online {

namespace {
// Prepares the opponents for the kind of round picked in the menu and starts it. The versus,
// hundred and solo entries return at once while a start is held; otherwise they clear eraend, set
// the mode and end in battlestarat, the shared last step. Random values come from the engine's
// gameplay stream, so adding, dropping or reordering a draw changes the results that follow.
constexpr const char* kFillerName = "闪避达人";
}  // namespace

// Needs the engine link, so bind() must have run; GameContext binds in its constructor and
// registers later, in load_game_screen.
void VersusNet::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("net", "matti", [this] { matti(); });
  ops.add("net", "batoru100", [this] { batoru100(); });
  ops.add("net", "hitori", [this] { hitori(); });
  ops.add("net", "battlestarat", [this] { battlestarat(); });
}

void VersusNet::log(const std::string& text) const { l_.engine->log().info(text); }

bool VersusNet::stopped() const { return l_.main->held(); }

std::string VersusNet::board_name(int rank, const std::string& name, bool coloured) {
  state::RankLetters& k = *l_.keisann;
  // Must run before the letters are read: ra, ra2 and kuu belong to the shared RankLetters object,
  // not to this call.
  k.rannku(rank);
  // The board names are markup: the name is someone's own text, so only the letter's colour is a tag.
  // The plain names stay plain; whoever shows them escapes them.
  if (coloured) return k.ra2 + k.kuu + " " + escape_markup(name);
  return k.ra + k.kuu + " " + name;
}

void VersusNet::matti() {
  if (stopped()) return;
  l_.se->request(state::cue::kStart);
  l_.ads->ShowBanner();
  go = 0;
  eraend = 0;
  RandomStream& rnd = l_.engine->gameplay_random();
  int rank = l_.record->get_int("rank");
  if (rank <= 0) rank = 1;
  log("[net] no cloud backend in this build: a rival of the player's rank stands in");
  tname = kFillerName;
  trank = rank;
  twin = tlose = tdraw = 0;
  tdata2 = rnd.Range(2 * trank, 5 * trank);
  // Only rank 1 can get here, since its range starts at 2 while rank 2's already starts at 4.
  if (tdata2 <= 2) tdata2 = rnd.Range(2, 9);
  tjiki = std::string("g") + *state::kyaradata('g', rnd.Range(0, 8));
  // The previous rival's name moves to "maename2" before the new one overwrites "maename";
  // swapped, both would hold the new name.
  l_.record->set_string("maename2", l_.record->get_string("maename"));
  l_.record->set_string("maename", tname);
  go = 1;
  l_.se->request(state::cue::kFound);
  l_.engine->trace().emit(
      TraceEvent("call").add("op", "net.matti").add("trank", trank).add("tdata2", tdata2).add("tjiki", tjiki));
  l_.main->set_mode(state::kModeVersus);
  battlestarat();
}

void VersusNet::batoru100() {
  if (stopped()) return;
  l_.se->request(state::cue::kStart);
  l_.ads->RemoveBanner();
  eraend = 0;
  for (int i = 1; i <= 100; ++i) {
    const auto s = static_cast<std::size_t>(i);
    hname[s] = hname2[s] = hname3[s] = hname4[s] = "";
    hrank[s] = hrank2[s] = 0;
  }
  RandomStream& rnd = l_.engine->gameplay_random();
  for (int i = 1; i <= 100; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int r = rnd.Range(1, 12);
    hrank2[s] = r;
    hname[s] = hname3[s] = hname4[s] = board_name(r, kFillerName, false);
    hname2[s] = board_name(r, kFillerName, true);
  }
  // Slot 1 is the player's row. It is written after the fill loop, which would overwrite it, and
  // randamu100 deals only to slots 2 to 100.
  hname[1] = board_name(l_.record->get_int("rank"), l_.record->get_string("name"), true);
  log("[net] no cloud backend in this build: the field is made of filler candidates");
  go = 1;
  randamu100();
  l_.se->request(state::cue::kFound);
  l_.main->set_mode(state::kModeHundred);
  battlestarat();
}

// Deals the candidates to the slots in random order without repeats: rara marks those already
// taken, and a draw that hits one is made again.
void VersusNet::randamu100() {
  RandomStream& rnd = l_.engine->gameplay_random();
  rara.fill(0);
  rara[1] = 1;
  int a = 0;
  const int losses = l_.record->get_int("rennlose100");
  // Eases the field at every third loss in the count: 3, 6 and 9 qualify, 4 and 5 do not. The
  // value drawn lowers the top of each rival's range below.
  if (losses >= 3 && losses % 3 == 0) {
    log("100人難易度緩和発動！");
    a = rnd.Range(10, 30);
  }
  for (int i = 2; i <= 100; ++i) {
    int b = rnd.Range(2, 101);
    while (rara[static_cast<std::size_t>(b)] != 0) b = rnd.Range(2, 101);
    const auto slot = static_cast<std::size_t>(i);
    const auto from = static_cast<std::size_t>(b);
    hname[slot] = hname2[from];
    hname4[slot] = hname3[from];
    const int r = hrank2[from];
    // For r = 5 the bounds are 20 and 70, or 20 and 50 when a is 20.
    hrank[slot] = rnd.Range(4 * r, 4 * r + 50 - a);
    // Now and then a rival gets a fresh draw that can fall below the usual 4 * r; the lower the
    // rank number, the likelier this is.
    if (rnd.Range(1, 5 * r) == 1 || hrank[slot] < 0) hrank[slot] = rnd.Range(1, 5 * r);
    log("hrank2[rann]:" + std::to_string(r));
    log("hrank[ka]:" + std::to_string(hrank[slot]));
    rara[from] = 1;
  }
}

void VersusNet::hitori() {
  if (stopped()) return;
  eraend = 0;
  l_.ads->ShowBanner();
  l_.main->set_mode(state::kModeSolo);
  battlestarat();
}

void VersusNet::battlestarat() {
  // The menu entries clear eraend beforehand, so this matters to a call that arrives directly
  // through the registered operation.
  if (eraend == 1) return;
  log(std::to_string(l_.record->get_int("rank")));
  log("trank:" + std::to_string(trank));
  // The mode must already be set when this runs, as only a versus round calls kigae2, and it does
  // so ahead of StartSet.
  if (l_.main->mode() == state::kModeVersus) l_.main->kigae2();
  l_.main->StartSet();
  l_.main->kuriku();
  ma = 0;
  // The track is kept in bgmnow as well as requested, because the reward callbacks built in
  // GameContext read it.
  bgmnow = l_.engine->gameplay_random().Range(2, 10);
  l_.bgm->request(bgmnow);
}

}  // namespace zentrip::online
