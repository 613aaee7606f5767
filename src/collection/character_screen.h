// The character screen (kyara): seven pages of eight, ownership from the saved entries, the
// selection the round wears at once, the preview bounce and the coin purchases of page d.
#pragma once

#include <array>
#include <string>

#include "collection/collection_links.h"
#include "engine/handle.h"
#include "state/screen_links.h"

namespace zentrip::collection {

class CharacterScreen : public state::CharacterPreview {
 public:
  // Page numbers the screen names.
  static constexpr int kCoinPage = 5;
  static constexpr int kFoodPage = 4;

  explicit CharacterScreen(CollectionLinks links) : l_(links), kit_(*links.engine) {}
  // Finds the screen's objects; `preview` is the menu's figure that the round bounces.
  void bind(Handle preview);
  void register_operations();

  void open();
  void openModo();
  void kate(int page);
  void next();
  void next2();
  void senntaku(const std::string& letter) override;
  void coinGo(const std::string& letter, int slot);
  void coinbuy();
  void gogo();
  void coinbuymodo();
  void coingoModo();
  void SyojiHanntei();
  void newkyara();
  void syokuhann(int page, int slot, float shade);
  void modosi() override;
  void mowait() { mowa = 0; }
  // The screen redraws its page when a draw elsewhere changed what is owned.
  void redraw() { kate(iti); }
  bool is_open() const { return open_; }

  // Screen state, named as the screen's designers name it.
  int iti = 0;
  std::string name = "h";
  int syokai = 0;
  int mowa = 0;
  int coinsuu = 0;
  int syojisuu = 0;
  std::array<int, 8> nedann{};

 private:
  struct PageObjects {
    Handle page, tab;
    std::array<Handle, 8> slots{}, locks{}, prices{}, price_texts{};
  };
  int owned(int page, int slot) const;
  void bounce(Handle h) const;
  void mark_selected();
  void cue(int n) const;
  void hide_panels();

  CollectionLinks l_;
  SceneKit kit_;
  bool open_ = false;
  bool buying_ = false;  // the purchase dialog is up and has not bought yet
  int parked_mode_ = 0;  // main.mode before the screen opened
  Handle preview_, panel_, showcase_, selected_, extended_, gacha_hint_;
  Handle coin_extras_[2];
  std::array<PageObjects, 7> pages_{};
  std::array<Handle, 8> counts_{};
  Handle dialog_, dialog_picture_, dialog_price_, success_, success_picture_;
};

}  // namespace zentrip::collection
