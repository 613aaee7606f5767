// The 100-player field: the sort at round start and the drop-outs after each survived landing.
#include <algorithm>

#include "engine/engine.h"
#include "engine/markup.h"
#include "round/round.h"
#include "state/versus_field.h"

namespace zentrip::round {

void Round::CreateCharaData(int id, int lv) { _charaDataList.emplace_back(id, lv); }

void Round::Souto() {
  auto& hrank = l_.net->hrank;
  _charaDataList.clear();
  for (int id = 2; id <= 100; ++id) CreateCharaData(id, hrank[static_cast<std::size_t>(id)]);
  // Stable, so equal steps keep their id order and every run sorts alike.
  std::stable_sort(_charaDataList.begin(), _charaDataList.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  for (std::size_t i = 0; i < _charaDataList.size(); ++i) jyunn[i + 2] = _charaDataList[i].first;
  hrank[static_cast<std::size_t>(jyunn[100])] += e().gameplay_random().Range(2, 10);
  hrank[static_cast<std::size_t>(jyunn[99])] += e().gameplay_random().Range(1, 4);
}

void Round::sibou100() {
  set_text(o_.ticker_text, "");
  show(o_.ticker, false);
  std::string ticker;
  const auto& hrank = l_.net->hrank;
  for (std::size_t i = 0; i < 100; ++i) {
    if (hrank[i + 1] != Smuzu + 1) continue;
    nokorininn -= 1;
    show(o_.grid[i], false);
    const auto slot = static_cast<std::size_t>(std::clamp(101 - nokorininn, 0, 108));
    const auto who = static_cast<std::size_t>(std::clamp(jyunn[slot], 0, 100));
    // Other players' names are shown as they are, never as markup.
    ticker = escape_markup(l_.net->hname4[who]) + "\n" + ticker;
    show(o_.ticker, true);
  }
  set_text(o_.ticker_text, ticker);
  nokorisuuha();
  if (nokorininn == 1) sibousyori(kOutcomeLastStanding);
}

void Round::nokorisuuha() { set_text(o_.remaining_text, std::to_string(nokorininn) + "/100"); }

void Round::soutotesuto() {
  auto& net = *l_.net;
  for (int n = 2; n <= 100; ++n) {
    net.hname[static_cast<std::size_t>(n)] = "テストマン" + std::to_string(n);
    net.hrank[static_cast<std::size_t>(n)] = n * e().gameplay_random().Range(1, 10);
  }
  Souto();
  for (int n = 2; n <= 100; ++n) {
    const auto id = static_cast<std::size_t>(jyunn[static_cast<std::size_t>(n)]);
    log(net.hname[id] + "  :  " + std::to_string(net.hrank[id]));
  }
}

}  // namespace zentrip::round
