// The dimming overlays' shared request: which overlay acts and whether it darkens or clears. Any
// screen asks; every FadeController reads it and the one whose number matches answers.
#pragma once

namespace zentrip::state {

struct FadeRequests {
  int nowid = 0;
  bool isFadeOut = false;  // darken
  bool isFadeIn = false;   // clear

  void fade_out(int id) {
    nowid = id;
    isFadeOut = true;
  }
  void fade_in(int id) {
    nowid = id;
    isFadeIn = true;
  }
};

}  // namespace zentrip::state
