// The computer-driven rival: loiter, home on its target after its reaction, freeze at the landing.
// It is simulated in every mode; only versus shows and judges it.
#include <algorithm>

#include "engine/engine.h"
#include "round/round.h"
#include "state/versus_field.h"

namespace zentrip::round {

// Steers the rival for one frame and times its reaction. StratSet and StratSet2 draw tekisuta and
// schedule AiStart or AiStart2; those set aiStart, which picks the band that move_rival walks back
// into. Inside the band, or with aiStart at another value, the rival stands.
void Round::move_rival(float dt) {
  SceneObject* root = e().scene().get(o_.rival.root);
  if (!root) return;
  const float lx = rival_local_x();
  const auto target = static_cast<float>(airann);
  int dir = 0;  // -1 left, +1 right
  // With the defaults iti 30 and itic 120 the loiter band is 90 to 150: at 160 it goes left, at 80
  // right.
  if (lx > static_cast<float>(iti + itic) && aiStart == 0)
    dir = -1;
  else if (lx < static_cast<float>(itic - iti) && aiStart == 0)
    dir = 1;
  else if (lx > target + 35.0f && aiStart == 1)
    dir = -1;
  else if (lx < target - 35.0f && aiStart == 1)
    dir = 1;
  if (dir == 0) {
    dash2 = 0;
    show_runner(o_.rival, o_.rival.stand);
    return;
  }
  const float x = e().scene().world_position(o_.rival.root).x;
  set_world_x(o_.rival.root, x + static_cast<float>(dir) * frame_distance(dt));
  root->local.rot_y = dir < 0 ? 0.0f : 180.0f;
  if (dash2 == 0) dash2 = 1;
}

void Round::StratSet() {
  const int r = l_.net->trank;
  const int D = l_.net->tdata2;
  int lo = r > 4 ? 8 : r + 3;
  int hi = r > 8 ? 9 : r + 5;
  if (Smuzu >= D) {
    lo -= 9;
    hi -= 4;
  }
  lo = std::max(lo, 0);
  tekisuta = 0.1f * static_cast<float>(e().gameplay_random().Range(lo, hi)) + 1.0f;
  // Dividing by tekisuta makes a higher draw react sooner: 5 gives 1.5, so a time of 3 waits 2.
  invoke("AiStart", time / tekisuta);
}

void Round::StratSet2() {
  const int r = l_.net->trank;
  const int lo = r > 9 ? 2 : 12 - r;
  int hi = 8;
  if (r > 4)
    hi = 0;
  else if (r == 3 || r == 4)
    hi = 7;
  else if (r < 1)
    hi = 10;
  tekisuta = 0.1f * static_cast<float>(e().gameplay_random().Range(lo, hi)) + 1.0f;
  invoke("AiStart2", time * tekisuta);
}

}  // namespace zentrip::round
