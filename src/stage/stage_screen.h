// The stage list (Stage): pages of 25 stages and 5 bonus stages, the tabs, the detail panel that
// starts a stage round, and the bonus claims. The round reaches it through state::StageList.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "platform/platform_kind.h"
#include "state/screen_links.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::state {
class PlayerRecord;
struct SoundRequests;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::stage {

struct StageLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::FadeRequests* fades = nullptr;
  state::RoundStarter* main = nullptr;
  ads::GameAdManager* ads = nullptr;
  state::CoinSink* gatya = nullptr;
  state::CharacterPreview* kyara = nullptr;
  PlatformKind platform = PlatformKind::Desktop;
};

class StageScreen final : public state::StageList, public Behaviour {
 public:
  explicit StageScreen(StageLinks links) : l_(links) {}
  // Finds the list's objects once the layouts are mounted.
  void bind();
  void register_operations();

  // state::StageList
  int selected() const override { return sentaku; }
  void mark_rebuild() override { sinn = 1; }
  void mark_returning() override { fukki = 1; }
  void seisei(int j) override;

  void seisei2(int j);
  void next();
  void next2();
  void potiButton(int j);
  void potikae(int j);
  void sutekousinn();
  void stagedata();
  void bounasudata();
  void syousai();
  void modosyousai();
  void bomodo();
  void modo();
  void madokesi();
  void leave_for_round() override;
  void retry() override;
  void Sstopkesi() { Sstop = 0; }
  // A stage button's tap; `id` is the id it was made with.
  void setumei(int id);
  void update(float dt, float unscaled_dt) override;
  bool is_open() const { return open_; }

  // Screen state, named as the screen's designers name it.
  int suteid = 0;   // the id of the button tapped last (a stage or a bonus)
  int sentaku = 0;  // the normal stage the detail panel shows and a stage round plays
  int iti = 0;
  int kaisuu = 0;
  int go = 0;
  int sinn = 1;
  int fukki = 0;
  int bana = 0;
  int Sstop = 0;
  bool itido = false;  // the list was built once this run (it scrolls to the top only then)

 private:
  struct Detail {
    Handle panel, cleared, target, exit_target, exit_limit, id_text, exit_target_row, exit_limit_row;
    std::array<Handle, 5> backdrops{};
  };
  struct BonusPanel {
    Handle panel, chara, coin, amount;
  };
  bool tap_locked();
  void cue(int n) const;
  // The kuri entries a build reads, each once: stages 1..150 and bonus stages 1..30 by block.
  struct Clears {
    std::array<bool, 151> stage{};
    std::array<bool, 31> bonus{};
    int block(int b) const;
  };
  Clears read_clears() const;
  // Makes the buttons `ids` of one template under `container` in one pass; their handles, in order.
  std::vector<Handle> make_buttons(Handle container, const char* blueprint, const char* prefix,
                                   const std::vector<int>& ids);
  void set_up_stage(Handle b, int id, const Clears& c);
  void set_up_bonus(Handle b, int id, const Clears& c);
  void clear_buttons();
  // In to x = 0; `parked_op` is the pending hide of an earlier slide out, which no longer applies.
  void slide_in(Handle h, const char* parked_op) const;
  void slide_out(Handle h, const char* hide_op) const;

  StageLinks l_;
  bool open_ = false;
  Handle window_, buttons_, bonus_;
  std::array<Handle, 6> tabs_{}, tab_outlines_{};
  std::vector<Handle> built_;
  Detail d_;
  BonusPanel b_;
};

}  // namespace zentrip::stage
