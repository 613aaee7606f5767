// The drop cycle: six phases with their waits, the placement of one or two spaces, and the press.
#include <algorithm>
#include <array>

#include "engine/engine.h"
#include "round/round.h"
#include "round/space_sweep.h"
#include "state/versus_field.h"

namespace zentrip::round {

namespace {
// Indexed by space type, and the suffix numbers do not match the types: type 2 loads SpaceP and
// type 3 loads SpaceP2. place_space() indexes it directly, so a type must lie within 0 to 5.
constexpr std::array<const char*, 6> kTemplates = {"", "SpaceP5", "SpaceP", "SpaceP2", "SpaceP3", "SpaceP4"};
// As the wait set in lower(), it keeps the timer from bringing on the slam during the two scripted
// tutorial drops.
constexpr float kHover = 1e9f;
bool hovering_tutorial(int tyu) { return tyu == kTutorialFirstDrop || tyu == kTutorialSecondDrop; }
}  // namespace

// Runs the one phase named by nann, then leaves in nann the phase to run next and in time the wait
// before it. lower() and judge() set both themselves; the other phases have them set here.
void Round::phase_step() {
  // Kept because the phases overwrite nann, and the trace must name the phase that ran. The time
  // it reports is the new wait.
  const int step = nann;
  switch (step) {
    case 0:
      set_up_drop();
      time = std::max(0.0f, 0.2f - 0.1f * m2());
      nann = 1;
      break;
    case 1:
      lower();
      break;
    case 2:
      slam();
      time = 0.1f;
      nann = 3;
      break;
    case 3:
      judge();
      break;
    case 4:
      raise();
      time = 0.3f - m1();
      nann = 5;
      break;
    // Phase 5, and any value outside 0 to 4, closes the cycle without a wait. saku stays 1 until
    // set_up_drop() clears it.
    default:
      saku = 1;
      time = 0.0f;
      nann = 0;
      break;
  }
  e().trace().emit(TraceEvent("phase").add("nann", step).add("muzu", muzu).add("Smuzu", Smuzu).add("time", time));
}

// A failed load is logged and gives a null handle, which the caller stores as it is; judge() tests
// space2 for that before measuring to it.
Handle Round::place_space(int type, int x) {
  std::string error;
  const Handle h =
      e().layouts().load(std::string("Blueprints/") + kTemplates[static_cast<std::size_t>(type)], o_.spaces, error);
  if (h.is_null()) {
    e().log().error("[Round] " + error);
    return {};
  }
  if (SceneObject* o = e().scene().get(h)) o->local.position = {static_cast<float>(x), 0.0f, 0.0f};
  size_space_look(e(), *this, h, type);
  return h;
}

// The draws come from the shared gameplay stream, so adding, removing or reordering one changes
// every later draw of a seeded run. Tutorial values therefore replace drawn ones instead of
// skipping the draws.
void Round::set_up_drop() {
  RandomStream& rng = e().gameplay_random();
  const int r = l_.net->trank;
  const int D = l_.net->tdata2;
  saku = 0;
  iti = rng.Range(25, 200);
  // The spread narrows as r rises to 6, then stays fixed: r = 1 gives 280, r = 6 gives 80, r = 7
  // gives 50.
  const int R = r <= 6 ? (8 - r) * 40 : 50;
  itic = rng.Range(-R, R);
  const int d = rng.Range(1, 3);
  duble = (d == 1 && dubleOn == 1) ? 1 : 0;
  int x = 0;
  if (hovering_tutorial(tyu)) {
    duble = 0;
    x = rng.Range(1, 800 - 4 * muzu) + 2 * muzu - 400;
  } else if (duble == 1) {
    x = -rng.Range(100, 300);
  } else {
    // The span closes in on the centre from both sides as muzu grows: at muzu = 50 this is
    // Range(1, 600) - 300, so x lies between -299 and 300.
    x = rng.Range(1, 800 - 4 * muzu) + 2 * muzu - 400;
  }
  int t = rng.Range(smini, smax + 1);
  // In a pair, types 3 and 4 move 20 or 40 further left; the second space gets the same push to
  // the right, which widens the gap between the two.
  if (t == 3 && duble == 1) x -= 20;
  if (t == 4 && duble == 1) x -= 40;
  // Type 5 always stands alone, and its span closes half as fast: at muzu = 50, x lies between
  // -349 and 350.
  if (t == 5) {
    duble = 0;
    x = rng.Range(1, 800 - 2 * muzu) + muzu - 400;
  }
  // With Smuzu = D = 10 and r below 10, b is 50 and N is 50 + 30 * 2 = 110. Smuzu is even, so N
  // becomes -110 and airann leans left of x; odd counts lean right.
  const int b = Smuzu < D ? 1 : 30 * (Smuzu - D) + 50;
  int N = b + (Smuzu + 20) * (r < 10 ? 2 : 1);
  if (Smuzu % 2 == 0) N = -N;
  airann = x + rng.Range(1, N);
  log("hose:" + std::to_string(b));
  log("airann:" + std::to_string(airann));
  if (tyu == kTutorialFirstDrop) {
    t = 3;
    x = 300;
  } else if (tyu == kTutorialSecondDrop) {
    t = 3;
    x = -300;
  } else if (tyu == kTutorialFree) {
    if (Smuzu == 3 || Smuzu == 4) {
      t = 5;
      duble = 0;
      x = rng.Range(1, 800 - 2 * muzu) + muzu - 400;
    } else if (Smuzu == 2) {
      show(o_.tutorial_hint, true);
      t = 5;
      duble = 0;
      x = -200;
    } else {
      show(o_.tutorial_hint, false);
      show(o_.tutorial_overlay, false);
    }
  } else {
    show(o_.tutorial_hint, false);
    show(o_.tutorial_overlay, false);
  }
  // Recorded after the tutorial overrides, so judge() measures against the space really placed.
  dai = t;
  dais = space_size(t);
  rann = x;
  space1 = place_space(t, x);
  e().trace().emit(TraceEvent("space").add("type", t).add("x", x).add("second", false));
  if (duble == 1) {
    int xB = rng.Range(100, 300);
    // Taken before the push of 20 or 40 below, so airann may sit a little inside the second
    // space's final centre.
    if (rng.Range(1, 3) == 1) airann = xB;
    int tB = rng.Range(smini, smax + 1);
    if (tB == t) {
      tB = t - 1;
      if (tB == 0) tB = 2;
    }
    if (tB == 5) tB = 4;
    if (tB == 3) xB += 20;
    if (tB == 4) xB += 40;
    daisB = space_size(tB);
    rannB = xB;
    space2 = place_space(tB, xB);
    e().trace().emit(TraceEvent("space").add("type", tB).add("x", xB).add("second", true));
  } else {
    // Markers replace the last drop's values, so an old second space cannot count in this landing.
    rannB = kNoSecondX;
    daisB = kNoSecondSize;
    space2 = {};
  }
  set_text(o_.ticker_text, "");
  show(o_.ticker, false);
}

void Round::lower() {
  cue(cue::kLower);
  if (Smuzu == 0) {
    // The marker lives on the HUD canvas, whose units are hundredths of a world unit.
    if (SceneObject* m = e().scene().get(o_.markers[static_cast<std::size_t>(std::clamp(dai, 1, 5))])) {
      m->local.position = {0.0f, -354.0f, 0.0f};
    }
  }
  move_to(o_.press, {0, kPressWarning, 0}, false, true, 1.0f - m2());
  // The wait outlasts the press's move by tenn, which is how long the press hangs at the warning
  // height.
  time = hovering_tutorial(tyu) ? kHover : tenn + 1.0f - m2();
  nann = 2;
  StratSet();
}

void Round::slam() {
  // Each unit of Thosei lowers the end height by 0.2, so 3 gives 5.0. The wait before judge() is a
  // fixed 0.1 in phase_step(), whatever the length of this move.
  move_to(o_.press, {0, 5.6f - 0.2f * Thosei, 0}, false, true, 0.2f - m1());
  set_text(o_.ticker_text, "");
  show(o_.ticker, false);
}

void Round::raise() {
  cue(cue::kRaise);
  move_to(o_.press, {0, kPressUp, 0}, false, true, 0.5f - m1());
  move_to(o_.exit_label, {12.5f, 0, 0}, true, false, 0.1f);
  if (SceneObject* p = e().scene().get(o_.coin_pop)) p->local.position.y = -20.0f;
}

}  // namespace zentrip::round
