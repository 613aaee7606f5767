// The store links the settings screen opens; the round's review question uses the review page.
#pragma once

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/platform_kind.h"
#include "state/screen_links.h"

namespace zentrip::menus {

class StoreLinks : public state::ReviewPage {
 public:
  StoreLinks(PlatformKind platform, const Log& log, Trace& trace) : platform_(platform), log_(log), trace_(trace) {}
  // The store's review page: Android and iOS have one; other platforms do nothing.
  void rebew() override;

 private:
  PlatformKind platform_;
  const Log& log_;
  Trace& trace_;
};

}  // namespace zentrip::menus
