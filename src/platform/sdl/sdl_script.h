// Unicode script of a code point, from HarfBuzz's Unicode tables: each run is shaped with its ISO 15924
// tag. Common and inherited characters (digits, punctuation, combining marks) take the script around them.
#pragma once

#include <cstdint>

namespace zentrip {

// Each value is the script's ISO 15924 tag packed big-endian into 32 bits ('Latn' = 0x4C61746E), which is
// how HarfBuzz numbers them; the names below are the scripts the game's code and tests refer to, and
// every other script keeps its tag as its value.
enum class Script : uint32_t {
  Common = 0x5A797979,     // Zyyy
  Inherited = 0x5A696E68,  // Zinh
  Unknown = 0x5A7A7A7A,    // Zzzz: unassigned code points, shaped with HarfBuzz's defaults
  Latin = 0x4C61746E,
  Greek = 0x4772656B,
  Cyrillic = 0x4379726C,
  Armenian = 0x41726D6E,
  Hebrew = 0x48656272,
  Arabic = 0x41726162,
  Devanagari = 0x44657661,
  Bengali = 0x42656E67,
  Thai = 0x54686169,
  Hangul = 0x48616E67,
  Hiragana = 0x48697261,
  Katakana = 0x4B616E61,
  Han = 0x48616E69,
};

Script script_of(char32_t cp);

// The four-letter ISO 15924 tag ("Latn", "Arab", "Hani", ...), as SDL_ttf's script setting takes it.
struct ScriptTag {
  char text[5];
  const char* c_str() const { return text; }
};
ScriptTag script_tag(Script s);

// The Debian package whose fonts cover the script, for the message when no installed face has it.
const char* font_package_for(Script s);

// Strong scripts start a run; common and inherited characters never do.
inline bool is_strong(Script s) { return s != Script::Common && s != Script::Inherited; }

}  // namespace zentrip
