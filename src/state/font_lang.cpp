// Language names to language tags.
#include "state/font_lang.h"

#include <array>
#include <utility>

namespace zentrip::state {

// Matches a language name against a fixed table by exact, case-sensitive comparison and returns
// the paired tag, as a view into string literals that stays valid for the whole run.
std::string_view font_lang_for(std::string_view language) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTags = {{
      {"Arabic", "ar"},
      {"ChineseSimplified", "zh-cn"},
      {"ChineseTraditional", "zh-tw"},
      {"English", "en"},
      {"French", "fr"},
      {"German", "de"},
      {"Indonesian", "id"},
      {"Italian", "it"},
      {"Japanese", "ja"},
      {"Korean", "ko"},
      {"Portuguese", "pt"},
      {"Russian", "ru"},
      {"Spanish", "es"},
      {"Turkish", "tr"},
      {"Vietnamese", "vi"},
  }};
  for (const auto& [name, tag] : kTags) {
    if (name == language) return tag;
  }
  // An empty view, so callers can build a string from it without a check.
  return {};
}

}  // namespace zentrip::state
