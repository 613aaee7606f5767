// The coin counter (gatya.coin): every coin change outside the round adds here, saves the balance
// at once and refreshes the coin label.
#pragma once

#include "engine/handle.h"

namespace zentrip {
class SceneGraph;
}

namespace zentrip::round {
class PlayerRecord;
}

namespace zentrip::collection {

class CoinCounter {
 public:
  CoinCounter(int& balance, round::PlayerRecord& record, SceneGraph& scene)
      : balance_(balance), record_(record), scene_(scene) {}
  void bind(Handle label) { label_ = label; }
  // Adds `delta` (when not 0), stores the balance in coinPP and shows it.
  void coin(int delta);

 private:
  int& balance_;
  round::PlayerRecord& record_;
  SceneGraph& scene_;
  Handle label_;
};

}  // namespace zentrip::collection
