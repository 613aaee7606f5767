// The roulette (Ruuretto): five coin cells that a rewarded video unlocks on the character screen.
// The spin decides the prize and stores it with the counters at once; the wheel only shows it.
#pragma once

#include <array>

#include "collection/collection_links.h"
#include "collection/draw_rules.h"
#include "engine/handle.h"

namespace zentrip::collection {

class Roulette {
 public:
  explicit Roulette(CollectionLinks links) : l_(links), kit_(*links.engine) {}
  void bind();
  void register_operations();

  // The video paid out on the character screen: the panel comes up with its start button.
  void show_panel();
  void rurestart();
  void zure();
  void wakumodosi();
  void atariGo();
  void atariGoModo();
  bool is_up() const { return kit_.shown(panel_); }

  int iti = 0;
  float ne = 0.0f;
  int atari = 0;
  int get = 0;

 private:
  void cue(int n) const;

  CollectionLinks l_;
  SceneKit kit_;
  bool spinning_ = false;  // from the start until the prize is collected
  Handle panel_, start_, result_, result_text_;
  std::array<Handle, 5> cells_{};
};

}  // namespace zentrip::collection
