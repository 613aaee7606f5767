// Window events to app notices.
#include "framework/core/app_notices.h"

namespace zentrip {

std::string_view app_notice_name(AppNotice::Kind kind) {
  switch (kind) {
    case AppNotice::Kind::Pause:
      return "pause";
    case AppNotice::Kind::Focus:
      return "focus";
    case AppNotice::Kind::Quit:
      return "quit";
  }
  return "quit";
}

std::vector<AppNotice> AppNoticeMapper::map(const WindowEvents& w) {
  using K = AppNotice::Kind;
  std::vector<AppNotice> out;
  auto focus = [&](bool on) {
    if (focused_ == on) return;
    focused_ = on;
    out.push_back({K::Focus, on});
  };
  // One frame can carry both halves of a round trip; the window ends up shown, so the hide goes first.
  if (w.minimised && !hidden_) {
    hidden_ = true;
    out.push_back({K::Pause, true});
    focused_ = true;  // the pause's own focus loss follows it even when focus had already gone
    focus(false);
  }
  if (w.restored && hidden_) {
    hidden_ = false;
    focused_ = false;
    focus(true);
    out.push_back({K::Pause, false});
  }
  if (w.focus_lost) focus(false);
  if (w.focus_gained) focus(true);
  if (w.quit) out.push_back({K::Quit, true});
  return out;
}

}  // namespace zentrip
