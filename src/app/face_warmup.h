// Which label text the window's fonts should get ready for at the next idle: the first screen's, then
// each panel's once it is shown. Hidden panels wait, so a script that no shown text uses costs no memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace zentrip::app {

class FaceWarmup {
 public:
  // Watches what the engine shows from now on; the first take() covers the whole shown scene.
  explicit FaceWarmup(Engine& engine);
  ~FaceWarmup();
  FaceWarmup(const FaceWarmup&) = delete;
  FaceWarmup& operator=(const FaceWarmup&) = delete;

  // The text of the shown labels under what was shown since the last take, by the language it is
  // drawn in; empty when nothing was shown.
  std::map<std::string, std::string> take();

 private:
  Engine& engine_;
  bool first_ = true;
  std::vector<Handle> shown_;
};

}  // namespace zentrip::app
