// The script of a code point from HarfBuzz's own Unicode data (the same tables its shaper uses), so
// every script Unicode assigns is named, not only those of the game's languages.
#include "platform/sdl/sdl_script.h"

#include <hb.h>

namespace zentrip {

Script script_of(char32_t cp) {
  static_assert(static_cast<uint32_t>(Script::Latin) == HB_SCRIPT_LATIN);
  static_assert(static_cast<uint32_t>(Script::Common) == HB_SCRIPT_COMMON);
  static_assert(static_cast<uint32_t>(Script::Inherited) == HB_SCRIPT_INHERITED);
  static_assert(static_cast<uint32_t>(Script::Unknown) == HB_SCRIPT_UNKNOWN);
  static_assert(static_cast<uint32_t>(Script::Han) == HB_SCRIPT_HAN);
  // The default functions are HarfBuzz's built-in tables: a static object, made once, never freed.
  const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(cp));
  return s == HB_SCRIPT_INVALID ? Script::Unknown : static_cast<Script>(s);
}

ScriptTag script_tag(Script s) {
  const auto tag = static_cast<uint32_t>(s);
  ScriptTag out{};
  for (int i = 0; i < 4; ++i) out.text[i] = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
  out.text[4] = '\0';
  return out;
}

const char* font_package_for(Script s) {
  const auto tag = static_cast<hb_script_t>(s);
  if (tag == HB_SCRIPT_HAN || tag == HB_SCRIPT_HIRAGANA || tag == HB_SCRIPT_KATAKANA || tag == HB_SCRIPT_HANGUL ||
      tag == HB_SCRIPT_BOPOMOFO)
    return "fonts-noto-cjk";
  // The core set has the living scripts; the extra set the historic and rarer ones.
  return "fonts-noto-core or fonts-noto-extra";
}

}  // namespace zentrip
