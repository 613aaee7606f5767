// The platform's pause, focus and quit notifications, derived from a frame's window events in the order
// a phone delivers them: minimise or hide = pause(true), focus(false); restore = focus(true),
// pause(false); a plain focus change = a focus notice only; quit = the quit notice.
#pragma once

#include <string_view>
#include <vector>

#include "engine/input.h"

namespace zentrip {

struct AppNotice {
  enum class Kind { Pause, Focus, Quit };
  Kind kind = Kind::Quit;
  bool state = false;
  bool operator==(const AppNotice&) const = default;
};

std::string_view app_notice_name(AppNotice::Kind kind);

// Keeps whether the window is shown and focused, so the repeats a window system sends (minimised and
// hidden, a focus loss that comes with the minimise, the first "shown") make no second notice.
class AppNoticeMapper {
 public:
  std::vector<AppNotice> map(const WindowEvents& w);

 private:
  bool hidden_ = false;
  bool focused_ = true;
};

}  // namespace zentrip
