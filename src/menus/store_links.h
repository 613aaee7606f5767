// The store links the settings screen opens; the round's review question uses the review page.
#pragma once

#include <functional>
#include <string>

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
  // Opens a page by its name in the settings file ("review", "other_game", "social").
  void bind_opener(std::function<void(const std::string&)> open_page) { open_page_ = std::move(open_page); }
  void open(const std::string& page) const;

 private:
  PlatformKind platform_;
  const Log& log_;
  Trace& trace_;
  std::function<void(const std::string&)> open_page_;
};

}  // namespace zentrip::menus
