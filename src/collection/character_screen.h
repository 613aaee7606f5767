// The character screen's calls that the round makes: the preview bounce and putting the preview back.
// Until the screen itself is built this holds only those calls, with every draw and delay they make.
#pragma once

#include <string>

#include "engine/handle.h"
#include "state/screen_links.h"

namespace zentrip {
class Engine;
}

namespace zentrip::collection {

class CharacterScreen : public state::CharacterPreview {
 public:
  explicit CharacterScreen(Engine& engine);
  void bind(Handle preview) { preview_ = preview; }
  void register_operations();

  void senntaku(const std::string& letter) override;
  void modosi() override;
  void mowait() { mowa_ = 0; }

 private:
  Engine& engine_;
  Handle preview_;
  int mowa_ = 0;
};

}  // namespace zentrip::collection
