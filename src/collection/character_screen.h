// The character screen's calls that the round makes: the preview bounce and putting the preview back.
// Until the screen itself is built this holds only those calls, with every draw and delay they make.
#pragma once

#include <string>

#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::collection {

class CharacterScreen {
 public:
  explicit CharacterScreen(Engine& engine);
  void bind(Handle preview) { preview_ = preview; }
  void register_operations();

  // The letter "0" selects nothing and only bounces the preview.
  void senntaku(const std::string& letter);
  void modosi();
  void mowait() { mowa_ = 0; }

 private:
  Engine& engine_;
  Handle preview_;
  int mowa_ = 0;
};

}  // namespace zentrip::collection
