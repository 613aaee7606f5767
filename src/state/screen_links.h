// How one screen asks another for something without including it: start a round, add coins, bounce
// the character preview, open the review page. GameContext binds each to the screen that does it.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace zentrip::state {

// What the menu entries and the screens over the menu ask of the round controller.
class RoundStarter {
 public:
  virtual ~RoundStarter() = default;
  // The round is not waiting, a stop flag is up, or a panel stands over the menu: entries do nothing.
  virtual bool held() const = 0;
  // The global stop flag (main.Bstop) alone.
  virtual bool stopped() const = 0;
  // The round waits on the menu and no stop flag is up (a screen over the menu may be open: the one
  // that starts a round from it asks this, not held()).
  virtual bool ready() const = 0;
  virtual int mode() const = 0;
  // Screens park their own numbers here while open (the share text and the video payout read it).
  virtual void set_mode(int mode) = 0;
  // The coin balance in memory (main.coin).
  virtual int coin() const = 0;
  // Dresses the player's runner in the selected character.
  virtual void kigae() = 0;
  // Where the screen start found the menu's moving parts (0 the board, 1 the shelf), world units.
  virtual Vec2 start_point(int i) const = 0;
  virtual void set_start_point(int i, Vec2 p) = 0;
  virtual void kigae2() = 0;
  virtual void StartSet() = 0;
  virtual void kuriku() = 0;
};

// gatya.coin: every coin change outside the round.
class CoinSink {
 public:
  virtual ~CoinSink() = default;
  virtual void coin(int delta) = 0;
};

// The character screen's preview as the round drives it.
class CharacterPreview {
 public:
  virtual ~CharacterPreview() = default;
  // The letter "0" selects nothing and only bounces the preview.
  virtual void senntaku(const std::string& letter) = 0;
  virtual void modosi() = 0;
};

// The stage list as the round reaches it.
class StageList {
 public:
  virtual ~StageList() = default;
  // The normal stage (1..150) a stage round plays: the one whose detail was last opened; 0 none.
  virtual int selected() const = 0;
  // Stage.sinn = 1: the list is rebuilt when next shown.
  virtual void mark_rebuild() = 0;
  // Stage.fukki = 1: back from a stage round, the next detail load brings the list window back.
  virtual void mark_returning() = 0;
  // Shows the list (1: after a clear, no fade and no cue).
  virtual void seisei(int j) = 0;
  // A stage round starts: the list's panels go, so the keys steer the runner, not the list.
  virtual void leave_for_round() = 0;
  // Back from a failed stage: the detail panel again, for a retry.
  virtual void retry() = 0;
};

// The store's review page (settei.rebew).
class ReviewPage {
 public:
  virtual ~ReviewPage() = default;
  virtual void rebew() = 0;
};

}  // namespace zentrip::state
