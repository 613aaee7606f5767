// The versus screen object `net`: the menu entries that start rounds, the search for a versus rival
// or a 100-player field in the cloud store, the player and rival panels, the name board, and the
// rival and field the round reads.
#pragma once

#include <array>
#include <string>

#include "engine/handle.h"
#include "platform/cloud_store.h"
#include "state/versus_field.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::state {
class RoundStarter;
class PlayerRecord;
class RankLetters;
class CharacterPreview;
class StageList;
struct SoundRequests;
struct MusicRequests;
}  // namespace zentrip::state

namespace zentrip::online {

struct VersusLinks {
  Engine* engine = nullptr;
  state::RoundStarter* main = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::MusicRequests* bgm = nullptr;
  state::RankLetters* keisann = nullptr;
  ads::GameAdManager* ads = nullptr;
  state::CharacterPreview* kyara = nullptr;
  CloudStore* cloud = nullptr;  // none: every search times out, as with a backend that is down
  state::StageList* stage = nullptr;
};

// The rival and the field it finds are the shared VersusField the round reads.
class VersusNet : public state::VersusField {
 public:
  static constexpr float kSearchTimeout = 12.0f;

  void bind(const VersusLinks& links) { l_ = links; }
  // Finds the menu's and the search's objects once the layouts are mounted.
  void bind_objects();
  // The stage screen's root, built after the first frame: the versus start flies it away with the menu.
  void bind_stage_group(Handle stage) { o_.stage_group = stage; }
  void register_operations();

  // Menu entries.
  void matti();
  void batoru100();
  void hitori();
  void hitoriRito();
  // The stage detail panel's start: a stage round of the selected stage.
  void stagemode();
  // The search sequence (1 versus, 100 hundred) and its time-outs.
  void mama(int kind);
  void mattiEnd();
  void mattiEnd2();
  void mattiEnd100();
  void mattidata();
  void mattidataP();
  void randamu100();
  void hnamekaki();
  void battlestarat();
  void menuutobi();

 private:
  struct Objects {
    Handle board, shelf, player, rival, bob, stage_group;
    Handle searching, indicator, japanese_note, found, failed, search100, name_board, start_board;
    Handle rival_name, rival_rank, rival_record, rival_data2;
    Handle player_panel, player_name, player_rank, player_record, player_data2, player_streak;
    std::array<Handle, 5> columns{};
  };
  bool stopped() const;
  std::string board_name(int rank, const std::string& name, bool coloured);
  void log(const std::string& text) const;
  void show(Handle h, bool on) const;
  void say(Handle h, const std::string& text) const;
  void move_to(Handle h, float x, float y, bool only_x, float duration) const;
  void put_back_menu();
  void versus_reply(uint64_t search, const CloudFindResult& r);
  void hundred_reply(uint64_t search, const CloudFindResult& r);
  void drop_search();

  VersusLinks l_;
  Objects o_;
  int era = 3;
  int limit_ = 0;
  int hcount = 0;
  std::array<std::string, 5> gyogyo{};
  // One search at a time: a reply carries the number of the search it answers and is dropped
  // unless that search is still the current one.
  uint64_t search_ = 0;
  CloudStore::Id request_ = 0;
  bool searching_ = false;
  // The search whose rival or field the pending round start is for.
  uint64_t start_for_ = 0;
};

}  // namespace zentrip::online
