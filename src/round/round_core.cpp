// The round controller's plumbing: operations, the per-status dispatch, scene helpers, sprites.
#include <array>
#include <cmath>

#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/roster.h"
#include "state/screen_links.h"
#include "state/versus_field.h"

namespace zentrip::round {

// Publishes the round's methods by name under "main". invoke() looks up the same names, so
// renaming an entry such as "purasukesi", "risuta" or "restart_tutorial" means changing the
// strings passed there too.
void Round::register_operations() {
  Operations& ops = e().ops();
  const std::pair<const char*, void (Round::*)()> table[] = {
      {"kigae", &Round::kigae},
      {"kigae2", &Round::kigae2},
      {"StartSet", &Round::StartSet},
      {"kuriku", &Round::kuriku},
      {"PushDownL", &Round::PushDownL},
      {"PushUpL", &Round::PushUpL},
      {"PushDownR", &Round::PushDownR},
      {"PushUpR", &Round::PushUpR},
      {"kurikuL", &Round::kurikuL},
      {"kurikuR", &Round::kurikuR},
      {"itijiteisiButton", &Round::itijiteisiButton},
      {"itijiteisi", &Round::itijiteisi},
      {"StratSet", &Round::StratSet},
      {"StratSet2", &Round::StratSet2},
      {"AiStart", &Round::AiStart},
      {"AiStart2", &Round::AiStart2},
      {"purasukesi", &Round::purasukesi},
      {"Souto", &Round::Souto},
      {"sibou100", &Round::sibou100},
      {"nokorisuuha", &Round::nokorisuuha},
      {"soutotesuto", &Round::soutotesuto},
      {"tyuuto", &Round::tyuuto},
      {"tyuusinnkou", &Round::tyuusinnkou},
      {"risuta", &Round::risuta},
      {"risuta2", &Round::risuta2},
      {"risuta3", &Round::risuta3},
      {"tai", &Round::tai},
      {"tai1", &Round::tai1},
      {"tai2", &Round::tai2},
      {"restart_tutorial", &Round::restart_tutorial},
      {"jimodosi", &Round::jimodosi},
      {"konnte", &Round::konnte},
      {"konnteGo", &Round::konnteGo},
      {"konnteNo", &Round::konnteNo},
      {"hyouka", &Round::hyouka},
      {"expkeisann", &Round::expkeisann},
      {"sibou", &Round::sibou},
      {"sibou2", &Round::sibou2},
      {"rebyuhanntei", &Round::rebyuhanntei},
      {"risuta2b", &Round::risuta2b},
      {"menumodosi", &Round::menumodosi},
      {"Bsotp2kesi", &Round::Bsotp2kesi},
      {"inncoinnGET", &Round::inncoinnGET},
      {"inncoinngo", &Round::inncoinngo},
      {"rebewcoinend", &Round::rebewcoinend},
      {"rebewcoinend100", &Round::rebewcoinend100},
      {"rebewOK", &Round::rebewOK},
      {"rebewNO", &Round::rebewNO},
      {"TimeEnd", &Round::TimeEnd},
      {"pozudayo", &Round::pozudayo},
      {"rizaiti", &Round::rizaiti},
  };
  // The method pointer is copied into the closure because the table is a local that ends with this
  // function. The closure also holds this, so the Round must outlive its registered operations.
  for (const auto& [name, fn] : table) ops.add("main", name, [this, f = fn] { (this->*f)(); });
  // The one operation here that takes an argument. A missing or non-integer argument counts as the
  // player being crushed.
  ops.add("main", "sibousyori", [this](const OpArg& a) {
    const int* k = std::get_if<int>(&a);
    sibousyori(k ? *k : kOutcomePlayerCrushed);
  });
}

void Round::update(float dt, float) {
  // Pause works in every status that has a round; the toggle itself checks the status.
  if (e().input().went_down(Key::P)) itijiteisiButton();
  // Outside panels the keys move a focus only on the waiting screen's menu; in a round the arrows
  // steer the runner (Space taps the tap area, so it starts a round as a tap does).
  e().buttons().focus().set_open(sutato == kStatusWaiting);
  // One branch per frame: a status changed inside a branch gets its own frame function on the next
  // update. Restarting (99) matches none, so the round stands still until the delayed restart
  // arrives.
  if (sutato == kStatusWaiting) {
    waiting_frame(dt);
  } else if (sutato == kStatusDead) {
    dead_frame();
  } else if (sutato == kStatusPlaying) {
    playing_frame(dt);
  }
}

// Tells whether a character has a fifth picture, the pose frame: 1 for the listed identifiers and
// for any that begins with d or t. "gu" gives 1, "hh" gives 0, and an empty identifier gives 0
// because its length is tested before its first letter.
int Round::gohantei(const std::string& id) {
  static constexpr std::array<std::string_view, 19> kPose = {"hs", "gu", "gy", "gz", "sg", "hk", "hm", "hv", "je", "jg",
                                                             "js", "sa", "si", "so", "mu", "my", "gt", "mc", "mn"};
  for (std::string_view p : kPose) {
    if (id == p) return 1;
  }
  return (!id.empty() && (id[0] == 'd' || id[0] == 't')) ? 1 : 0;
}

namespace {
void set_texture(SceneGraph& scene, Handle h, const std::string& tex) {
  if (SceneObject* o = scene.get(h); o && o->sprite) o->sprite->texture = tex;
}
}  // namespace

// Dresses the player's runner and the results pictures from the stored choice. Texture names are
// the identifier plus a frame number, so "gu" uses Pikutori/gu1 to Pikutori/gu5. The roster check
// must stay ahead of the path building.
void Round::kigae() {
  youi = l_.record->get_string("jiki");
  // A stored choice that names no character (or holds a path) wears the first one; the entry stays.
  if (!state::is_character(youi)) {
    log("[main] the stored character \"" + youi + "\" is not on the roster: wearing " +
        std::string(state::kFirstCharacter));
    youi = std::string(state::kFirstCharacter);
  }
  popo = gohantei(youi);
  const std::string base = "Pikutori/" + youi;
  SceneGraph& s = e().scene();
  set_texture(s, o_.player.stand, base + "1");
  set_texture(s, o_.player.run_a, base + "2");
  set_texture(s, o_.player.run_b, base + "3");
  set_texture(s, o_.player.defeated, base + "4");
  set_texture(s, o_.results.celebration, base + (popo == 1 ? "5" : "3"));
  set_texture(s, o_.results.picture, base + (popo == 1 ? "5" : "3"));
  if (popo == 1) set_texture(s, o_.player.pose, base + "5");
  // popo is shared with kigae2, which overwrites it, so the player's answer is kept in pouzu.
  pouzu = popo;
}

// The rival's counterpart of kigae, dressed from the versus data, or as "hh" when no such data is
// linked. Its lasting pose answer is pouzuai.
void Round::kigae2() {
  aii = l_.net ? l_.net->tjiki : "hh";
  const std::string base = "Pikutori/" + aii;
  SceneGraph& s = e().scene();
  set_texture(s, o_.rival.stand, base + "1");
  set_texture(s, o_.rival.run_a, base + "2");
  set_texture(s, o_.rival.run_b, base + "3");
  set_texture(s, o_.rival.defeated, base + "4");
  popo = gohantei(aii);
  if (popo == 1) set_texture(s, o_.rival.pose, base + "5");
  pouzuai = popo;
}

// Sorts the screen by width over height: 4:3 (1.33) gives 0.55, 16:10 (1.6) gives 0.25 and 16:9
// (1.78) gives 0. space_size compares against these exact values, so change both together.
float Round::shape_correction(int width, int height) {
  const double a = static_cast<double>(width) / static_cast<double>(height);
  // The bounds are the single-precision constants widened to double.
  if (a < static_cast<double>(1.4f)) return 0.55f;
  // Widened, 1.4f and 1.65f lie just below 1.4 and 1.65. A ratio of exactly 1.4 therefore lands
  // here, and one of exactly 1.65 gets 0.
  if (a <= static_cast<double>(1.65f)) return 0.25f;
  return 0.0f;
}

// Greatest distance from a space's centre that still survives. Size 0.56 with no correction gives
// 1.66; size 0.66 with correction 0.55 gives 1.21.
double Round::safe_half_width(float size) const {
  return static_cast<double>(size) + 1.1 - static_cast<double>(Thosei);
}

// The Exit zone grows only a tenth as fast as the space: size 0.56 without correction gives 0.556,
// against a safe half-width of 1.66.
float Round::exit_half_width(float size) const { return (size - Thosei) / 10.0f + 0.5f; }

float Round::space_size(int type) const {
  static constexpr float kSizes[6][3] = {
      {0, 0, 0},          {-0.4f, 0.0f, -0.2f}, {0.0f, 0.2f, 0.1f}, {0.56f, 0.66f, 0.61f}, {1.17f, 1.07f, 1.12f},
      {2.3f, 2.0f, 2.15f}};
  // Exact float comparison works because Thosei is expected to hold the very literals
  // shape_correction returns. Any other value uses the first column.
  const int col = Thosei == 0.55f ? 1 : (Thosei == 0.25f ? 2 : 0);
  // Types run from 1 to 5. Row 0 only lets the type serve as the index, and anything outside the
  // range has size 0.
  if (type < 1 || type > 5) return 0.0f;
  return kSizes[type][col];
}

float Round::player_x() const { return l_.engine->scene().world_position(o_.player.root).x; }

float Round::space_world_x(Handle space) const { return l_.engine->scene().world_position(space).x; }

// Takes the rival's world position into the local frame of the spaces' parent, so that it can be
// compared with local space positions.
float Round::rival_local_x() const {
  const SceneGraph& s = l_.engine->scene();
  const Vec3 w = s.world_position(o_.rival.root);
  return s.world_matrix(o_.spaces).inverse().apply({w.x, w.y}).x;
}

// Each difficulty level adds one percent of the base speed. At speed 15 and level 50, a frame of
// 0.02 s covers 0.02 * 15 * 1.5 = 0.45 units.
float Round::frame_distance(float dt) const {
  return dt * static_cast<float>(speed) * (1.0f + 0.01f * static_cast<float>(muzu));
}

void Round::cue(int n) { l_.se->request(n); }
void Round::track(int n) { l_.bgm->request(n); }

void Round::show(Handle h, bool on) { e().show(h, on); }

void Round::set_text(Handle h, const std::string& text) {
  SceneObject* o = e().scene().get(h);
  // Unchanged text returns early, so callers may set a label repeatedly and the trace records only
  // real changes.
  if (!o || !o->label || o->label->text == text) return;
  o->label->text = text;
  e().trace().emit(TraceEvent("text").add("path", e().scene().path_of(h)).add("text", text));
}

void Round::set_world_x(Handle h, float x) {
  Vec3 p = e().scene().world_position(h);
  p.x = x;
  e().scene().set_world_position(h, p);
}

void Round::set_world_y(Handle h, float y) {
  Vec3 p = e().scene().world_position(h);
  p.y = y;
  e().scene().set_world_position(h, p);
}

void Round::move_to(Handle h, Vec3 to, bool x, bool y, float duration, float delay) {
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.value = to;
  t.axes = {x, y, false};
  t.duration = duration;
  t.delay = delay;
  e().tweens().start(h, t);
}

void Round::move_from(Handle h, Vec3 from, bool x, bool y, float duration) {
  TweenSpec t;
  t.kind = TweenKind::MoveFrom;
  t.value = from;
  t.axes = {x, y, false};
  t.duration = duration;
  e().tweens().start(h, t);
}

void Round::shake(Handle h, Vec3 amount, float duration) {
  TweenSpec t;
  t.kind = TweenKind::Shake;
  t.value = amount;
  t.axes = Axes::xy();
  t.duration = duration;
  e().tweens().start(h, t);
}

void Round::punch(Handle h, float amount, float duration, float delay) {
  TweenSpec t;
  t.kind = TweenKind::PunchScale;
  t.value = {amount, amount, amount};
  t.duration = duration;
  t.delay = delay;
  e().tweens().start(h, t);
}

void Round::invoke(const std::string& op, float delay) { e().delayed().invoke("main", op, delay); }

void Round::log(const std::string& text) { e().log().info(text); }

// Status changes go through here to keep the trace and the pause button in step. The new value is
// stored before show() because round_ended() reads it.
void Round::set_status(int s) {
  if (sutato == s) return;
  sutato = s;
  e().trace().emit(TraceEvent("status").add("sutato", s));
  show(o_.pause_button, !round_ended());
}

// Leaves one frame of the runner visible. A handle that is not among the six hides them all.
void Round::show_runner(RunnerObjects& r, Handle visible) {
  for (Handle h : {r.stand, r.run_a, r.run_b, r.extra, r.defeated, r.pose}) show(h, h == visible);
}

// Tests the whole hierarchy, so a panel under a hidden parent does not count as standing over the
// menu.
bool Round::panel_over_menu() const {
  const SceneGraph& s = l_.engine->scene();
  const OfferObjects& m = o_.offers;
  for (Handle h : {o_.pause_panel, m.continue_panel, m.coin_panel, m.review200, m.review500, m.review_question}) {
    if (s.active_in_hierarchy(h)) return true;
  }
  return l_.ads && l_.ads->video_showing();
}

bool Round::pause_panel_open() const { return l_.engine->scene().active_in_hierarchy(o_.pause_panel); }

void Round::restart_after(float delay) {
  cue(cue::kStart);
  // Set at once rather than after the delay: until the delayed call runs, update() drives no frame
  // and the pause button stays hidden.
  set_status(kStatusRestarting);
  // The tutorial has no menu to return to: it starts again from its first step.
  invoke(tyu != 0 ? "restart_tutorial" : "risuta", delay);
}

// Ends the coin pop that exit_step shows; it is called by name half a second later, after both of
// its moves are over.
void Round::purasukesi() { show(o_.coin_pop, false); }

}  // namespace zentrip::round
