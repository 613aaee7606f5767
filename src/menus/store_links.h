// The store and policy links the settings screen opens; the round's review question uses the review
// page. The addresses are the game's constants for the platform; pages open by name through the app's
// opener, which checks and traces them.
#pragma once

#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/trace.h"
#include "menus/game_consts.h"
#include "platform/platform_kind.h"
#include "state/screen_links.h"

namespace zentrip::menus {

class StoreLinks : public state::ReviewPage {
 public:
  StoreLinks(PlatformKind platform, const Log& log, Trace& trace, GameConsts consts)
      : platform_(platform), log_(log), trace_(trace), consts_(std::move(consts)) {}
  // The store's review page: Android and iOS have one; other platforms do nothing.
  void rebew() override;
  // Opens a page by its name in the settings file ("review", "other_game", "social").
  void bind_opener(std::function<void(const std::string&)> open_page) { open_page_ = std::move(open_page); }
  void open(const std::string& page) const;
  const GameConsts& consts() const { return consts_; }

 private:
  PlatformKind platform_;
  const Log& log_;
  Trace& trace_;
  GameConsts consts_;
  std::function<void(const std::string&)> open_page_;
};

}  // namespace zentrip::menus
