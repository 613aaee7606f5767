// The round controller as the menu entries see it: the few calls a round start needs, and when a start
// must wait (a round running, a stop flag up, a panel over the menu).
#pragma once

#include <functional>

#include "round/round.h"
#include "state/screen_links.h"

namespace zentrip {

class RoundStarterBinding final : public state::RoundStarter {
 public:
  explicit RoundStarterBinding(round::Round& main) : main_(main) {}
  // The screens that open over the menu (characters, gacha, roulette): while one is up, no entry acts.
  void bind_screens_over_menu(std::function<bool()> up) { screens_up_ = std::move(up); }
  bool held() const override {
    // A round is started only from the waiting screen: once one runs, the entries still on screen (the
    // title slides away over a second) and the panels over them must not start another inside it.
    return !ready() || main_.panel_over_menu() || (screens_up_ && screens_up_());
  }
  bool ready() const override { return main_.sutato == state::kStatusWaiting && main_.Bstop == 0 && main_.Bstop2 == 0; }
  bool stopped() const override { return main_.Bstop == 1; }
  int mode() const override { return main_.mode; }
  int coin() const override { return main_.coin; }
  void kigae() override { main_.kigae(); }
  Vec2 start_point(int i) const override {
    return i >= 0 && i < static_cast<int>(main_.syokiPoint.size()) ? main_.syokiPoint[static_cast<std::size_t>(i)]
                                                                   : Vec2{};
  }
  void set_start_point(int i, Vec2 p) override {
    if (i >= 0 && i < static_cast<int>(main_.syokiPoint.size())) main_.syokiPoint[static_cast<std::size_t>(i)] = p;
  }
  void set_mode(int mode) override { main_.mode = mode; }
  void kigae2() override { main_.kigae2(); }
  void StartSet() override { main_.StartSet(); }
  void kuriku() override { main_.kuriku(); }

 private:
  round::Round& main_;
  std::function<bool()> screens_up_;
};

}  // namespace zentrip
