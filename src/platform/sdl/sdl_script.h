// Unicode script of a code point, as far as shaping needs it: each run is shaped with its ISO 15924 tag.
// Common and inherited characters (digits, punctuation, combining marks) take the script around them.
#pragma once

#include <cstdint>

namespace zentrip {

enum class Script : uint8_t {
  Common,
  Inherited,
  Unknown,  // a letter of a script the table does not name: shaped with HarfBuzz's defaults
  Latin,
  Greek,
  Cyrillic,
  Armenian,
  Hebrew,
  Arabic,
  Devanagari,
  Bengali,
  Thai,
  Hangul,
  Hiragana,
  Katakana,
  Han,
};

Script script_of(char32_t cp);

// The four-letter ISO 15924 tag ("Latn", "Arab", "Hani", ...), as SDL_ttf's script setting takes it.
const char* script_tag(Script s);

// Strong scripts start a run; common and inherited characters never do.
inline bool is_strong(Script s) { return s != Script::Common && s != Script::Inherited; }

}  // namespace zentrip
