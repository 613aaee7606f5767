// The coin counter (gatya.coin): every coin change outside the round adds here, saves the balance
// at once and refreshes the coin label.
#pragma once

#include "engine/handle.h"
#include "state/screen_links.h"

namespace zentrip {
class SceneGraph;
}

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::collection {

class CoinCounter : public state::CoinSink {
 public:
  CoinCounter(int& balance, state::PlayerRecord& record, SceneGraph& scene)
      : balance_(balance), record_(record), scene_(scene) {}
  void bind(Handle label) { label_ = label; }
  // Adds `delta` (when not 0), stores the balance in coinPP and shows it.
  void coin(int delta) override;

 private:
  int& balance_;
  state::PlayerRecord& record_;
  SceneGraph& scene_;
  Handle label_;
};

}  // namespace zentrip::collection
