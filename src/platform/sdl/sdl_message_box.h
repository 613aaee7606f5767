// A plain error box for failures a player in a window would otherwise never see (they go to stderr).
#pragma once

#include <string>

namespace zentrip {

// Shows the box and waits for it to close; does nothing when no display can show one.
void show_error_box(const std::string& title, const std::string& text);

}  // namespace zentrip
