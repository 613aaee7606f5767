// The opening screen: on the first run it stores the device's language, then the game screen "1"
// is loaded.
#pragma once

#include <functional>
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
// Chinese takes its script from the region: a bare "zh" is "Chinese", which no row of the table has.
std::string system_language_from_locale(const std::string& locale);
// The device language from the locale variables, read through `getenv`: the first entry of LANGUAGE,
// then LC_ALL, LC_MESSAGES and LANG; none set, C or POSIX is English.
std::string system_language_from_environment(const std::function<const char*(const char*)>& getenv);

}  // namespace zentrip::menus
