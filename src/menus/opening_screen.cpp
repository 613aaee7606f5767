// The opening screen and the desktop's system-language names.
#include "menus/opening_screen.h"

#include <array>
#include <utility>

#include "engine/log.h"
#include "state/player_record.h"

namespace zentrip::menus {

// Settles the game's language and turns a system locale into the kind of name stored for it. start
// fills "genngo" only while it is empty, so a later change of the system language does not replace
// the stored choice.
std::string OpeningScreen::start(const std::string& system_language) {
  if (record_.get_string("genngo").empty()) {
    record_.set_string("genngo", system_language);
    log_.info("言語を設定:" + record_.get_string("genngo"));
  }
  return "1";
}

std::string system_language_from_locale(const std::string& locale) {
  // Chinese first: the region decides the script.
  static constexpr std::array<std::pair<const char*, const char*>, 4> kChinese = {{{"zh_TW", "ChineseTraditional"},
                                                                                   {"zh_HK", "ChineseTraditional"},
                                                                                   {"zh_MO", "ChineseTraditional"},
                                                                                   {"zh", "ChineseSimplified"}}};
  // The first match wins, so the bare "zh" has to stay last: "zh_TW.UTF-8" stops at the first
  // entry, while "zh_CN" falls through to ChineseSimplified.
  for (const auto& [prefix, name] : kChinese) {
    if (locale.rfind(prefix, 0) == 0) return name;
  }
  static constexpr std::array<std::pair<const char*, const char*>, 22> kLanguages = {{
      {"ar", "Arabic"},  {"en", "English"},  {"fr", "French"},     {"de", "German"},     {"id", "Indonesian"},
      {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},     {"pt", "Portuguese"}, {"ru", "Russian"},
      {"es", "Spanish"}, {"tr", "Turkish"},  {"vi", "Vietnamese"}, {"nl", "Dutch"},      {"pl", "Polish"},
      {"th", "Thai"},    {"sv", "Swedish"},  {"fi", "Finnish"},    {"da", "Danish"},     {"cs", "Czech"},
      {"el", "Greek"},   {"he", "Hebrew"},
  }};
  // "pt_BR.UTF-8" is cut to "pt"; a locale without a separator is kept whole. The code must then
  // match exactly, so "fil_PH" is not taken for Finnish, and "C" or an empty locale ends as
  // "Unknown".
  const std::string code = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& [prefix, name] : kLanguages) {
    if (code == prefix) return name;
  }
  return "Unknown";
}

}  // namespace zentrip::menus
