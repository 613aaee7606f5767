// The coin counter (gatya.coin): every coin change outside the round adds here, saves the balance
// at once and refreshes every coin label. A refused purchase flashes the label that said no.
#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/handle.h"
#include "state/screen_links.h"

namespace zentrip {
class Engine;
}

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::collection {

class CoinCounter : public state::CoinSink {
 public:
  CoinCounter(int& balance, state::PlayerRecord& record, Engine& engine)
      : balance_(balance), record_(record), engine_(engine) {}
  // The labels that show the balance (the HUD's, the character screen's, the gacha's).
  void bind(std::vector<Handle> labels) { labels_ = std::move(labels); }
  // Labels of a screen built later: they show the balance from now on.
  void add_labels(const std::vector<Handle>& labels);
  void register_operations();

  // Adds `delta` and stores the balance in coinPP; 0 only refreshes the labels. The balance stays
  // within 0 and the 32-bit limit whatever is added.
  void coin(int delta) override;
  int balance() const { return balance_; }
  bool can_pay(int price) const { return price >= 0 && balance_ >= price; }

  // The refusal's look: `label` shakes and flashes red for a moment.
  void flash(Handle label);

 private:
  void refresh();
  void unflash();

  int& balance_;
  state::PlayerRecord& record_;
  Engine& engine_;
  std::vector<Handle> labels_;
  struct Flashed {
    Handle label;
    Color color;
  };
  std::vector<Flashed> flashed_;
};

}  // namespace zentrip::collection
