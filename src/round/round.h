// The round controller `main`: one round's mode, status, counters, difficulty, the player's runner
// and the rival beside it. Its update runs first among the game's components every frame.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/geometry.h"
#include "engine/handle.h"
#include "platform/platform_kind.h"
#include "round/round_constants.h"
#include "round/round_objects.h"

namespace zentrip {
class Engine;
class Haptics;
}  // namespace zentrip

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::state {
class PlayerRecord;
class RankLetters;
class CloudProfile;
class CoinSink;
class CharacterPreview;
class ReviewPage;
class StageList;
struct SoundRequests;
struct MusicRequests;
struct VersusField;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::round {

// What the round talks to; bound once every screen exists.
struct RoundLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::MusicRequests* bgm = nullptr;
  state::CoinSink* gatya = nullptr;
  state::CharacterPreview* kyara = nullptr;
  state::StageList* stage = nullptr;
  state::VersusField* net = nullptr;
  state::CloudProfile* profile = nullptr;
  state::RankLetters* keisann = nullptr;
  state::FadeRequests* fades = nullptr;
  ads::GameAdManager* ads = nullptr;
  state::ReviewPage* settei = nullptr;
  Haptics* haptics = nullptr;
  // The device's system language as the engine reports it ("Japanese", "English", ...).
  std::string system_language;
  PlatformKind platform = PlatformKind::Desktop;
  std::string app_version;
  // The menu's unlock step as the round shows it: screens over the menu show their own entries by it.
  std::function<void(int step)> menu_step;
};

class Round : public Behaviour {
 public:
  // Shared round statics (other screens read and write several of them).
  int mode = kModeSolo;
  int sutato = kStatusWaiting;
  int muzu = 0;
  float muzuf = 0.001f;
  float muzuf2 = 0.005f;
  float tenn = 0.0f;
  int dubleOn = 1;
  int speed = 15;
  int smini = 3;
  int smax = 4;
  int exgood = 0;
  int exbad = 0;
  float gosa2 = kNoLanding;
  int saku = 0;
  int Score = 0;
  int coin = 0;
  int kein = 0;
  int combo = 0;
  int comboMax = 0;
  int konn = 0;
  float Thosei = 0.0f;
  int nokorininn = 100;
  std::array<int, 109> jyunn{};
  int innsute = 0;
  int Bstop = 0;
  int Bstop2 = 0;
  std::string youi;
  std::string aii;
  int popo = 0;
  std::array<Vec2, 7> syokiPoint{};

  // Controller fields.
  int nann = 0;
  float time = 0.0f;
  int Smuzu = 0;
  int ex = 0;
  int dai = 0;
  float dais = 0.0f;
  int rann = 0;
  float daisB = 0.0f;
  int rannB = 0;
  int duble = 0;
  Handle space1, space2;
  float gosa = kNoLanding;
  float gosaB = kNoLanding;
  float gosaB2 = kNoLanding;
  int airann = 0;
  int iti = 30;
  int itic = 120;
  int aiStart = 0;
  float tekisuta = 0.0f;
  int kii = 0;
  int ugoL = 0;
  int ugoR = 0;
  int kiidou = 0;
  bool pushL = false;
  bool pushR = false;
  int dash = 0;
  int dash2 = 0;
  float timeleft = 0.0f;
  float timeleft2 = 0.0f;
  int tyu = 0;
  int pouzu = 0;
  int pouzuai = 0;
  int HiScore = 0;
  std::string syou;
  int revewGo = 0;
  int innti = 0;
  int pureisuu = 0;
  int syokikioku = 0;
  // The stage being played (Stage.suteid as StartSet loaded it) and its target (Stage.kaisuu).
  int suteid = 0;
  int kaisuu = 0;
  // The 100-player results list: every line, and the first of the ten shown (the list scrolls by lines,
  // so it needs no content size in units).
  std::string hundred_list;
  int list_top = 0;
  std::vector<std::pair<int, int>> _charaDataList;

  explicit Round(RoundLinks links) : l_(std::move(links)) {}
  void bind(const RoundObjects& objects) { o_ = objects; }
  // The stage screen's root, built after the first frame: its start point is taken then.
  void bind_stage_object(Handle stage);
  void register_operations();

  // Screen start: `screen` is the output size when the game screen starts.
  void screen_start(SizeI screen);
  void update(float dt, float unscaled_dt) override;

  // Operations (buttons, timed calls and other screens reach them by name).
  void kigae();
  void kigae2();
  static int gohantei(const std::string& id);
  void StartSet();
  void kuriku();
  void PushDownL();
  void PushUpL();
  void PushDownR();
  void PushUpR();
  void kurikuL();
  void kurikuR();
  void itijiteisiButton();
  void itijiteisi();
  void StratSet();
  void StratSet2();
  void AiStart() { aiStart = 1; }
  void AiStart2() { aiStart = 0; }
  void purasukesi();
  void Souto();
  void CreateCharaData(int id, int lv);
  void sibou100();
  void nokorisuuha();
  void soutotesuto();
  void tyuuto();
  // Escape during the tutorial: back to its first step with the round reset, not to the menu.
  void restart_tutorial();
  // Outcome: continue offer, results, versus record, review and coin panels, restart chain.
  void sibousyori(int kind);
  void konnte();
  void konnteGo();
  void konnteNo();
  void hyouka();
  void expkeisann();
  void sibou();
  void sibou2();
  void rebyuhanntei();
  void tyuusinnkou();
  void risuta();
  void risuta2();
  void risuta2b();
  void risuta3();
  void menumodosi();
  void Bsotp2kesi() { Bstop2 = 0; }
  void inncoinnGET();
  void inncoinngo();
  void rebewcoinend();
  void rebewcoinend100();
  void rebewOK();
  void rebewNO();
  void TimeEnd();
  void pozudayo();
  // Stage mode: the selected stage's parameters into the round and its HUD (StartSet, mode 999 only),
  // and the check after each judged drop.
  void stagedata();
  void kuria999();
  void rizaiti();
  // At quit: the balance in memory reaches coinPP (a round's Exit coins wait in memory until its end).
  void save_coins();
  // True while the continue offer waits for an answer (its buttons act at most once per offer).
  bool continue_offer_open() const { return offer_open_; }
  // A rewarded video could be watched now / one is playing over the round.
  bool continue_video_ready() const;
  bool video_showing() const;
  // True while a panel (pause, continue offer, coin panel, review rewards, a sponsor break) stands over
  // the menu: its entries must not start a round under it.
  bool panel_over_menu() const;
  void tai();
  void tai1();
  void tai2();
  void jimodosi();

  // The judged distance rules, exposed for tests and the bot.
  double safe_half_width(float size) const;
  float exit_half_width(float size) const;
  float space_size(int type) const;
  static float shape_correction(int width, int height);
  float player_x() const;
  float rival_local_x() const;
  float space_world_x(Handle space) const;
  const RoundObjects& objects() const { return o_; }

 private:
  // Per-status frames.
  void waiting_frame(float dt);
  void dead_frame();
  void playing_frame(float dt);
  void read_direction();
  void move_player(float dt);
  void run_animation(RunnerObjects& r, int& dash_state, float& timer, float dt);
  void move_rival(float dt);
  void landing_pose();
  void tutorial_checks(bool& skip_step);
  // Drop cycle.
  void phase_step();
  void set_up_drop();
  void lower();
  void slam();
  void judge();
  void exit_step();
  float exit_label_x();
  void raise();
  void ramp();
  Handle place_space(int type, int x);
  // Helpers.
  Engine& e() { return *l_.engine; }
  void cue(int n);
  void track(int n);
  void show(Handle h, bool on);
  void set_text(Handle h, const std::string& text);
  void set_world_x(Handle h, float x);
  void set_world_y(Handle h, float y);
  void move_to(Handle h, Vec3 to, bool x, bool y, float duration, float delay = 0.0f);
  // Jumps to `from` on the given axes and moves back to where the object stands.
  void move_from(Handle h, Vec3 from, bool x, bool y, float duration);
  void shake(Handle h, Vec3 amount, float duration);
  void punch(Handle h, float amount, float duration, float delay = 0.0f);
  void invoke(const std::string& op, float delay);
  void log(const std::string& text);
  void set_status(int s);
  void show_runner(RunnerObjects& r, Handle visible);
  void restart_after(float delay);
  bool restart_refused() const;
  void show_defeated(RunnerObjects& r);
  // Shows the HUD of mode `m` only (none for any other value).
  void show_mode_hud(int m);
  // Shows the menu entries unlocked at `step` (999: all) and hides the others.
  void show_menu_step(int step);
  void hundred_results();
  // Moves the results list by `lines` (positive: down the list) within its ends, and shows it.
  void scroll_list(int lines);
  void title_results();
  std::string pose_frame() const;
  void set_picture(const std::string& texture);
  void set_slider(float value, float max);
  void drop_in_intro(float from_y, float duration, const char* note = nullptr);
  bool pause_panel_open() const;
  // Dead or restarting: the round has been judged, and nothing is left to pause or give up.
  bool round_ended() const { return sutato == kStatusDead || sutato == kStatusRestarting; }
  float frame_distance(float dt) const;
  float m1() const { return muzuf * static_cast<float>(muzu); }
  float m2() const { return muzuf2 * static_cast<float>(muzu); }

  RoundLinks l_;
  RoundObjects o_;
  // Each offer takes one answer: a second tap of either button, or a late reward, is dropped.
  bool offer_open_ = false;
  bool offer_answered_ = false;
  bool refusal_logged_ = false;  // the dead screen's keys were refused once during this offer
  bool coin_panel_paid_ = false;
  bool new_best_ = false;
};

}  // namespace zentrip::round
