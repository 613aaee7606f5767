// The search: the versus rival and the 100-player field from the cloud store, their time-outs, the
// shuffle of the field and the name board that counts it in.
#include <algorithm>

#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "online/peer_values.h"
#include "online/rival_rules.h"
#include "online/versus_net.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/request_arrays.h"
#include "state/screen_links.h"

namespace zentrip::online {

namespace {
// Runs a cloud search from the menu tap to the scheduled round start, or to the time-out that puts
// the menu back. matti and batoru100 prepare the screen and call mama, which arms the time-out and
// sends the query; the reply then goes to versus_reply or hundred_reply. A failed reply, or one
// too short to use, changes nothing on screen, so the time-out is what ends a search without a
// result. search_ and searching_ tell the current reply from a stale one, and go is 1 once a
// result stands.
constexpr const char* kFillerName = "闪避达人";
constexpr int kHundredLimit = 2000;
constexpr int kMaxVersusLimit = 20;
constexpr int kHighestFieldRank = 12;
}  // namespace

void VersusNet::matti() {
  if (stopped()) return;
  l_.se->request(state::cue::kStart);
  l_.ads->ShowBanner();
  go = 0;
  eraend = 0;
  menuutobi();
  move_to(o_.player, -2.0f, 0.0f, true, 0.1f);
  l_.engine->tweens().stop(o_.bob);
  show(o_.japanese_note, l_.record->get_string("genngo") == "Japanese");
  show(o_.searching, true);
  show(o_.player_panel, true);
  show(o_.failed, false);
  mattidataP();
  mama(1);
}

// Fills all hundred slots with filler entries before searching, so a reply with fewer names still
// leaves a full field. hname2 (coloured), hname3 (plain) and hrank2 are the source lists;
// randamu100 deals them out into hname, hname4 and hrank. Slots count from 1.
void VersusNet::batoru100() {
  if (stopped()) return;
  l_.se->request(state::cue::kStart);
  l_.ads->RemoveBanner();
  eraend = 0;
  l_.engine->tweens().stop(o_.bob);
  show(o_.start_board, false);
  menuutobi();
  show(o_.search100, true);
  show(o_.name_board, true);
  show(o_.japanese_note, l_.record->get_string("genngo") == "Japanese");
  for (int i = 1; i <= 100; ++i) {
    const auto s = static_cast<std::size_t>(i);
    hname[s] = hname2[s] = hname3[s] = hname4[s] = "";
    hrank[s] = hrank2[s] = 0;
  }
  gyogyo.fill("");
  for (Handle h : o_.columns) say(h, "");
  hcount = 0;
  RandomStream& rnd = l_.engine->gameplay_random();
  for (int i = 1; i <= 100; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int r = rnd.Range(1, 12);
    hrank2[s] = r;
    hname[s] = hname3[s] = hname4[s] = board_name(r, kFillerName, false);
    hname2[s] = board_name(r, kFillerName, true);
  }
  // Slot 1 is the player's own line. This has to follow the loop, which writes a filler there;
  // randamu100 deals from slot 2 up.
  hname[1] = board_name(l_.record->get_int("rank"), l_.record->get_string("name"), true);
  go = 0;
  mama(100);
}

void VersusNet::mama(int kind) {
  // A search still showing its result (a rival found, its round not started) is left to finish.
  if (go == 1) {
    log("[net] the last search's result is still showing: this one waits");
    return;
  }
  go = 0;
  say(o_.rival_name, "(wait)");
  say(o_.rival_rank, "(wait)");
  // The old request is cancelled and the number moves on, so a late reply to it fails the
  // callback's check.
  drop_search();
  const uint64_t search = ++search_;
  CloudQuery q;
  q.class_name = "MainData";
  q.order_descending = "updateDate";
  q.keys = {"name", "rank", "win", "lose", "draw", "data2", "jiki"};
  era = 3;
  if (kind == 100) {
    // Armed before the store is checked, so a missing store, a failed reply and a reply without a
    // match all end here.
    l_.engine->delayed().invoke("net", "mattiEnd100", kSearchTimeout);
    q.limit = kHundredLimit;
  } else {
    show(o_.indicator, true);
    q.equal_to = std::pair{std::string("rank"), nlohmann::json(l_.record->get_int("rank"))};
    const int wanted = l_.record->get_int("mMax", state::ReadSite::Matching);
    q.limit = wanted < 1 ? 1 : (wanted > kMaxVersusLimit ? kMaxVersusLimit : wanted);
    // The position, counted from 1, of the record versus_reply will take. It is drawn before the
    // reply's length is known, so a short reply may not reach it.
    era = l_.engine->gameplay_random().Range(1, q.limit + 1);
    log("検索最大数:" + std::to_string(q.limit));
    l_.engine->delayed().invoke("net", "mattiEnd", kSearchTimeout);
  }
  limit_ = q.limit;
  if (l_.cloud == nullptr) {
    log("[net] no cloud store: the search waits for its time-out");
    return;
  }
  searching_ = true;
  // The store runs this from poll(), after find has returned, so request_ already holds this
  // search's id.
  request_ = l_.cloud->find(q, [this, search, kind](const CloudFindResult& r) {
    if (search != search_ || !searching_) {
      log("[net] a reply to an old search: dropped");
      return;
    }
    searching_ = false;
    if (kind == 100) {
      hundred_reply(search, r);
    } else {
      versus_reply(search, r);
    }
  });
}

void VersusNet::drop_search() {
  if (searching_ && l_.cloud) l_.cloud->cancel(request_);
  searching_ = false;
}

// Takes the record at position era as the rival, but walks on to the end so that the limit check
// also runs. With a limit of 5 and era 3, five records give the third as rival and call mattiMax
// at the fifth; two records do neither, and mattiEnd fires later.
void VersusNet::versus_reply(uint64_t search, const CloudFindResult& r) {
  if (!r.ok) {
    log("検索しっぱい！");
    return;
  }
  log("検索せーこう！");
  int i = 1;
  for (const CloudObject& record : r.objects) {
    if (i == era) {
      // Otherwise the time-out would show the failure panel and bring the menu back over the rival
      // just found.
      l_.engine->delayed().cancel("net", "mattiEnd");
      log("選んだよ！");
      state::PlayerRecord& pr = *l_.record;
      const PlayerSide me{pr.get_string("name"), pr.get_string("maename"), pr.get_string("maename2"),
                          pr.get_int("rennwin"), pr.get_int("rennlose")};
      const Rival rival = choose_rival(record, me, l_.engine->gameplay_random(), l_.engine->log());
      tname = rival.tname;
      trank = rival.trank;
      twin = rival.twin;
      tlose = rival.tlose;
      tdraw = rival.tdraw;
      tdata2 = rival.tdata2;
      tjiki = rival.tjiki;
      // The stored names move down by one: with "B" and "A" stored and "C" found, they become "C"
      // and "B".
      pr.set_string("maename2", me.maename);
      pr.set_string("maename", tname);
      mattidata();
      go = 1;
      show(o_.searching, false);
      l_.se->request(state::cue::kFound);
      l_.main->kigae2();
      show(o_.rival, true);
      move_to(o_.rival, 2.0f, 0.0f, true, 0.0f);
      show(o_.found, true);
      show(o_.failed, false);
      l_.main->set_mode(state::kModeVersus);
      l_.engine->trace().emit(TraceEvent("call")
                                  .add("op", "net.matti")
                                  .add("tname", tname)
                                  .add("trank", trank)
                                  .add("tdata2", tdata2)
                                  .add("tjiki", tjiki)
                                  .add("rule", rival.rule));
      start_for_ = search;
      l_.engine->delayed().invoke("net", "found_start", 2.5f);
    }
    if (i == limit_) {
      log("最大マッチ検索数アップ");
      mattiMax(*l_.record, 1);
    }
    ++i;
  }
}

void VersusNet::mattiEnd() {
  drop_search();
  ++search_;  // a reply still on its way answers nothing now
  l_.se->request(state::cue::kRefused);
  eraend = 1;
  show(o_.japanese_note, false);
  show(o_.failed, true);
  show(o_.searching, false);
  mattiMini(*l_.record, 10);
  l_.engine->delayed().invoke("net", "mattiEnd2", 1.5f);
}

void VersusNet::mattiEnd2() {
  show(o_.failed, false);
  show(o_.indicator, false);
  show(o_.japanese_note, false);
  show(o_.player_panel, false);
  put_back_menu();
  move_to(o_.player, 0.0f, 0.0f, true, 0.0f);
  l_.ads->RemoveBanner();
  ma = 0;
  go = 0;
}

void VersusNet::hundred_reply(uint64_t, const CloudFindResult& r) {
  if (!r.ok) {
    log("検索しっぱい！");
    return;
  }
  log("検索せーこう！");
  // Flips at each successful reply, so two searches in a row use different halves of the list: at
  // 1 the records 2, 4, 6 are considered, at 0 the records 1, 3, 5.
  kisuu = kisuu == 0 ? 1 : 0;
  const int wanted = l_.record->get_int("mMax100", state::ReadSite::Matching);
  log("検索数:" + std::to_string(wanted));
  const std::string me = l_.record->get_string("name");
  int c = 0;
  int k = 0;
  for (const CloudObject& record : r.objects) {
    ++c;
    const int rank = peer_int(record.fields, "rank", INT32_MIN, INT32_MAX, 0, l_.engine->log());
    // randamu100 multiplies by the rank to form its ranges, so a rank below 1 must not get in.
    if (c % 2 == kisuu || rank < 1 || rank > kHighestFieldRank) continue;
    ++k;
    if (k > 100) break;
    const std::string name = peer_text(record.fields, "name", kMaxNameLength, "Runwick", l_.engine->log());
    const auto s = static_cast<std::size_t>(k);
    hname2[s] = board_name(rank, name == me ? std::string("Runwick") : name, true);
    hname3[s] = board_name(rank, name, false);
    hrank2[s] = rank;
    log(name);
    if (k == wanted) {
      log("最大マッチ検索数アップ100");
      mattiMax100(*l_.record, 1);
      go = 1;
      randamu100();
      hnamekaki();
      break;
    }
  }
}

void VersusNet::mattiEnd100() {
  drop_search();
  ++search_;
  l_.se->request(state::cue::kRefused);
  eraend = 1;
  show(o_.search100, false);
  show(o_.name_board, false);
  show(o_.board, true);
  show(o_.shelf, true);
  put_back_menu();
  show(o_.start_board, true);
  show(o_.japanese_note, false);
  mattiMini100(*l_.record, 10);
  l_.ads->RemoveBanner();
  go = 0;
}

void VersusNet::randamu100() {
  // The count-in may outlast what is left of the time-out, which would close the name board
  // midway.
  l_.engine->delayed().cancel("net", "mattiEnd100");
  RandomStream& rnd = l_.engine->gameplay_random();
  rara.fill(0);
  rara[1] = 1;
  int a = 0;
  const int losses = l_.record->get_int("rennlose100");
  if (losses >= 3 && losses % 3 == 0) {
    log("100人難易度緩和発動！");
    a = rnd.Range(10, 30);
  }
  for (int i = 2; i <= 100; ++i) {
    // Draws again until it hits a source slot not used yet, so no source entry is dealt twice.
    int b = rnd.Range(2, 101);
    while (rara[static_cast<std::size_t>(b)] != 0) b = rnd.Range(2, 101);
    const auto slot = static_cast<std::size_t>(i);
    const auto from = static_cast<std::size_t>(b);
    hname[slot] = hname2[from];
    hname4[slot] = hname3[from];
    const int r = hrank2[from];
    // For r = 3 the range starts at 12 and is bounded by 62, or by 42 when a is 20.
    hrank[slot] = rnd.Range(4 * r, 4 * r + 50 - a);
    if (rnd.Range(1, 5 * r) == 1 || hrank[slot] < 0) hrank[slot] = rnd.Range(1, 5 * r);
    log("hrank2[rann]:" + std::to_string(r));
    log("hrank[ka]:" + std::to_string(hrank[slot]));
    rara[from] = 1;
  }
}

// Adds one name per call and schedules itself for the next, with hcount carrying the progress. The
// call after the hundredth name closes the board and schedules the round start.
void VersusNet::hnamekaki() {
  const int before = hcount;
  hcount += 1;
  if (before < 100) {
    const auto slot = static_cast<std::size_t>(hcount);
    // Twenty names to a column: name 20 goes to column 0, name 21 to column 1, name 100 to column
    // 4.
    const auto column = static_cast<std::size_t>((hcount - 1) / 20);
    gyogyo[column] += hname[slot] + "\n";
    // Each column is twenty lines tall from its first name, so the names stand from the top down.
    const auto lines = static_cast<std::size_t>(std::count(gyogyo[column].begin(), gyogyo[column].end(), '\n'));
    say(o_.columns[column], gyogyo[column] + std::string(lines < 20 ? 20 - lines : 0, '\n'));
    const int x = l_.engine->gameplay_random().Range(1, 20);
    const float next = (x == 19 || before == 0) ? 0.8f : (x >= 16 ? 0.1f : 0.02f);
    l_.engine->delayed().invoke("net", "hnamekaki", next);
    return;
  }
  l_.se->request(state::cue::kFound);
  show(o_.name_board, false);
  l_.main->set_mode(state::kModeHundred);
  start_for_ = search_;
  l_.engine->delayed().invoke("net", "found_start", 1.5f);
}

}  // namespace zentrip::online
