// The opening screen and the desktop's system-language names.
#include "menus/opening_screen.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "state/player_record.h"

namespace zentrip::menus {

// Settles the language on the first run and names the next scene. The caller passes a
// system-language name, which the two free functions below can derive from the environment: one
// picks the locale variable, the other turns its value into a name. start stores that name under
// "genngo" only while the entry is empty, so a later run keeps the stored language even if the
// device's has changed.
std::string OpeningScreen::start(const std::string& system_language) {
  if (record_.get_string("genngo").empty()) {
    record_.set_string("genngo", system_language);
    log_.info("言語を設定:" + record_.get_string("genngo"));
  }
  return "1";
}

// Strips the encoding and modifier, then the region: "pt_BR.UTF-8" becomes "pt_BR", then "pt", and
// gives "Portuguese". A locale without those parts is used whole, because substr accepts npos as
// its length.
std::string system_language_from_locale(const std::string& locale) {
  const std::string tag = locale.substr(0, locale.find_first_of(".@"));
  if (tag == "C" || tag == "POSIX") return "English";
  const std::string code = tag.substr(0, tag.find('_'));
  if (code == "zh") {
    // The region decides the script; without one the engine reports plain Chinese.
    static constexpr std::array<std::pair<const char*, const char*>, 5> kChinese = {{{"zh_CN", "ChineseSimplified"},
                                                                                     {"zh_SG", "ChineseSimplified"},
                                                                                     {"zh_TW", "ChineseTraditional"},
                                                                                     {"zh_HK", "ChineseTraditional"},
                                                                                     {"zh_MO", "ChineseTraditional"}}};
    // The whole tag has to match, so "zh_TW.UTF-8" is Traditional while "zh_Hans_CN" falls through
    // to plain "Chinese".
    for (const auto& [region, name] : kChinese) {
      if (tag == region) return name;
    }
    return "Chinese";
  }
  static constexpr std::array<std::pair<const char*, const char*>, 23> kLanguages = {{
      {"ar", "Arabic"},     {"en", "English"}, {"fr", "French"},   {"de", "German"},     {"id", "Indonesian"},
      {"in", "Indonesian"}, {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},     {"pt", "Portuguese"},
      {"ru", "Russian"},    {"es", "Spanish"}, {"tr", "Turkish"},  {"vi", "Vietnamese"}, {"nl", "Dutch"},
      {"pl", "Polish"},     {"th", "Thai"},    {"sv", "Swedish"},  {"fi", "Finnish"},    {"da", "Danish"},
      {"cs", "Czech"},      {"el", "Greek"},   {"he", "Hebrew"},
  }};
  // Compares the full code, not its first letters: "fil" does not match "fi" and ends as
  // "Unknown".
  for (const auto& [prefix, name] : kLanguages) {
    if (code == prefix) return name;
  }
  return "Unknown";
}

std::string system_language_from_environment(const std::function<const char*(const char*)>& getenv) {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(var);
    std::string locale = v != nullptr ? v : "";
    // LANGUAGE is a list of preferences ("pt_BR:pt"): the first counts.
    if (std::string_view(var) == "LANGUAGE") locale = locale.substr(0, locale.find(':'));
    // An empty value passes to the next variable, but the first non-empty one decides even when
    // its language is not listed.
    if (!locale.empty()) return system_language_from_locale(locale);
  }
  return "English";
}

}  // namespace zentrip::menus
