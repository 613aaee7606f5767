// The coin counter.
#include "collection/coin_counter.h"

#include <string>

#include "engine/scene_graph.h"
#include "state/player_record.h"

namespace zentrip::collection {

// A delta of 0 leaves the balance alone but still saves it and refreshes the label from it.
void CoinCounter::coin(int delta) {
  if (delta != 0) balance_ += delta;
  record_.set_int("coinPP", balance_);
  if (SceneObject* o = scene_.get(label_); o && o->label) o->label->text = std::to_string(balance_);
}

}  // namespace zentrip::collection
