// The opening screen: on the first run it stores the device's language, then the game screen "1"
// is loaded.
#pragma once

#include <string>

namespace zentrip {
class Log;
}

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::menus {

class OpeningScreen {
 public:
  OpeningScreen(state::PlayerRecord& record, const Log& log) : record_(record), log_(log) {}
  // `system_language` is the name in the engine's system-language list ("French", "Japanese", ...).
  // Returns the scene to load next.
  std::string start(const std::string& system_language);

 private:
  state::PlayerRecord& record_;
  const Log& log_;
};

// A POSIX locale ("pt_BR.UTF-8") as a name of the system-language list; "Unknown" when it has none.
std::string system_language_from_locale(const std::string& locale);

}  // namespace zentrip::menus
