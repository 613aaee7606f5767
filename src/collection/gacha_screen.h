// The gacha (gatya): three capsule machines that grant the characters of pages j, s and g. The draw
// takes the coins and gives the copy in one write group; the animation that follows only reveals it.
#pragma once

#include <string>

#include "collection/collection_links.h"
#include "engine/handle.h"

namespace zentrip::collection {

class CharacterScreen;

class GachaScreen {
 public:
  GachaScreen(CollectionLinks links, CharacterScreen& kyara) : l_(links), kit_(*links.engine), kyara_(kyara) {}
  void bind();
  void register_operations();

  void gatyahe();
  void gatyamodo();
  void gatyaGo(int cost);
  void go2();
  void go3();
  void syeabo();
  void gatyaGomodo();
  void riseto();
  // The share button's stand-in until sharing lands: it says what it would share.
  void share();
  bool is_open() const { return open_; }

  std::string nam = "j";  // the series of the last draw

 private:
  void cue(int n) const;

  CollectionLinks l_;
  SceneKit kit_;
  CharacterScreen& kyara_;
  bool open_ = false;
  bool drawing_ = false;  // a draw was paid and its result is not closed yet
  int slot_ = 0;          // the slot that draw gave
  int copies_ = 0;        // the copies owned after it
  Handle panel_, overlay_, capsule_, prize_, results_[2], result_label_, result_text_, share_, third_, third_marker_,
      hint_, price_labels_[3];
};

}  // namespace zentrip::collection
