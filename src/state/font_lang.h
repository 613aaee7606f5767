// The language tag text of a language is drawn with ("ja", "zh-cn"), from the engine's language
// names: it decides the CJK forms and the line-break tailoring.
#pragma once

#include <string_view>

namespace zentrip::state {

// "Japanese" → "ja", "ChineseTraditional" → "zh-tw"; a name without a tag → "" (the default face).
std::string_view font_lang_for(std::string_view language);

}  // namespace zentrip::state
