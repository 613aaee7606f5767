// The store and policy links the settings screen opens; the round's review question uses the review
// page. The addresses are the game's constants for the platform.
#pragma once

#include <string>

#include "engine/log.h"
#include "engine/trace.h"
#include "menus/game_consts.h"
#include "platform/platform_kind.h"
#include "state/screen_links.h"

namespace zentrip {
class ShareSheet;
}

namespace zentrip::menus {

class StoreLinks : public state::ReviewPage {
 public:
  StoreLinks(PlatformKind platform, const Log& log, Trace& trace, GameConsts consts, ShareSheet* opener)
      : platform_(platform), log_(log), trace_(trace), consts_(std::move(consts)), opener_(opener) {}
  // The store's review page: Android and iOS have one; other platforms do nothing.
  void rebew() override;
  // Opens `url` (traced first); what the settings' link buttons call.
  void open(const std::string& url);
  const GameConsts& consts() const { return consts_; }

 private:
  PlatformKind platform_;
  const Log& log_;
  Trace& trace_;
  GameConsts consts_;
  ShareSheet* opener_;
};

}  // namespace zentrip::menus
