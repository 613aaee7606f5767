// The script table: sorted code-point ranges of the scripts the game's languages use.
// Gaps are Unknown; ranges mixed in Unicode are given the script of most of their characters.
#include "platform/sdl/sdl_script.h"

#include <algorithm>
#include <array>

namespace zentrip {
namespace {

struct ScriptRange {
  char32_t first;
  char32_t last;
  Script script;
};

using S = Script;
constexpr std::array kRanges{
    ScriptRange{0x0000, 0x0040, S::Common},      ScriptRange{0x0041, 0x005A, S::Latin},
    ScriptRange{0x005B, 0x0060, S::Common},      ScriptRange{0x0061, 0x007A, S::Latin},
    ScriptRange{0x007B, 0x00A9, S::Common},      ScriptRange{0x00AA, 0x00AA, S::Latin},
    ScriptRange{0x00AB, 0x00B9, S::Common},      ScriptRange{0x00BA, 0x00BA, S::Latin},
    ScriptRange{0x00BB, 0x00BF, S::Common},      ScriptRange{0x00C0, 0x00D6, S::Latin},
    ScriptRange{0x00D7, 0x00D7, S::Common},      ScriptRange{0x00D8, 0x00F6, S::Latin},
    ScriptRange{0x00F7, 0x00F7, S::Common},      ScriptRange{0x00F8, 0x02B8, S::Latin},
    ScriptRange{0x02B9, 0x02FF, S::Common},      ScriptRange{0x0300, 0x036F, S::Inherited},
    ScriptRange{0x0370, 0x03FF, S::Greek},       ScriptRange{0x0400, 0x0482, S::Cyrillic},
    ScriptRange{0x0483, 0x0489, S::Inherited},   ScriptRange{0x048A, 0x052F, S::Cyrillic},
    ScriptRange{0x0530, 0x058F, S::Armenian},    ScriptRange{0x0590, 0x05FF, S::Hebrew},
    ScriptRange{0x0600, 0x060B, S::Arabic},      ScriptRange{0x060C, 0x060C, S::Common},
    ScriptRange{0x060D, 0x061A, S::Arabic},      ScriptRange{0x061B, 0x061B, S::Common},
    ScriptRange{0x061C, 0x061E, S::Arabic},      ScriptRange{0x061F, 0x061F, S::Common},
    ScriptRange{0x0620, 0x063F, S::Arabic},      ScriptRange{0x0640, 0x0640, S::Common},
    ScriptRange{0x0641, 0x064A, S::Arabic},      ScriptRange{0x064B, 0x0655, S::Inherited},
    ScriptRange{0x0656, 0x066F, S::Arabic},      ScriptRange{0x0670, 0x0670, S::Inherited},
    ScriptRange{0x0671, 0x06FF, S::Arabic},      ScriptRange{0x0750, 0x077F, S::Arabic},
    ScriptRange{0x08A0, 0x08FF, S::Arabic},      ScriptRange{0x0900, 0x0963, S::Devanagari},
    ScriptRange{0x0964, 0x0965, S::Common},      ScriptRange{0x0966, 0x097F, S::Devanagari},
    ScriptRange{0x0980, 0x09FF, S::Bengali},     ScriptRange{0x0E00, 0x0E7F, S::Thai},
    ScriptRange{0x1100, 0x11FF, S::Hangul},      ScriptRange{0x1AB0, 0x1AFF, S::Inherited},
    ScriptRange{0x1C80, 0x1C8F, S::Cyrillic},    ScriptRange{0x1D00, 0x1DBF, S::Latin},
    ScriptRange{0x1DC0, 0x1DFF, S::Inherited},   ScriptRange{0x1E00, 0x1EFF, S::Latin},
    ScriptRange{0x1F00, 0x1FFF, S::Greek},       ScriptRange{0x2000, 0x200B, S::Common},
    ScriptRange{0x200C, 0x200D, S::Inherited},   ScriptRange{0x200E, 0x20CF, S::Common},
    ScriptRange{0x20D0, 0x20FF, S::Inherited},   ScriptRange{0x2100, 0x2BFF, S::Common},
    ScriptRange{0x2C60, 0x2C7F, S::Latin},       ScriptRange{0x2DE0, 0x2DFF, S::Cyrillic},
    ScriptRange{0x2E00, 0x2E7F, S::Common},      ScriptRange{0x2E80, 0x2FDF, S::Han},
    ScriptRange{0x2FF0, 0x3004, S::Common},      ScriptRange{0x3005, 0x3005, S::Han},
    ScriptRange{0x3006, 0x3006, S::Common},      ScriptRange{0x3007, 0x3007, S::Han},
    ScriptRange{0x3008, 0x3020, S::Common},      ScriptRange{0x3021, 0x3029, S::Han},
    ScriptRange{0x302A, 0x302D, S::Inherited},   ScriptRange{0x302E, 0x3037, S::Common},
    ScriptRange{0x3038, 0x303B, S::Han},         ScriptRange{0x303C, 0x303F, S::Common},
    ScriptRange{0x3041, 0x3096, S::Hiragana},    ScriptRange{0x3099, 0x309A, S::Inherited},
    ScriptRange{0x309B, 0x309C, S::Common},      ScriptRange{0x309D, 0x309F, S::Hiragana},
    ScriptRange{0x30A0, 0x30A0, S::Common},      ScriptRange{0x30A1, 0x30FA, S::Katakana},
    ScriptRange{0x30FB, 0x30FC, S::Common},      ScriptRange{0x30FD, 0x30FF, S::Katakana},
    ScriptRange{0x3130, 0x318F, S::Hangul},      ScriptRange{0x31F0, 0x31FF, S::Katakana},
    ScriptRange{0x3200, 0x33FF, S::Common},      ScriptRange{0x3400, 0x4DBF, S::Han},
    ScriptRange{0x4DC0, 0x4DFF, S::Common},      ScriptRange{0x4E00, 0x9FFF, S::Han},
    ScriptRange{0xA640, 0xA69F, S::Cyrillic},    ScriptRange{0xA720, 0xA721, S::Common},
    ScriptRange{0xA722, 0xA7FF, S::Latin},       ScriptRange{0xA8E0, 0xA8FF, S::Devanagari},
    ScriptRange{0xA960, 0xA97F, S::Hangul},      ScriptRange{0xAC00, 0xD7FF, S::Hangul},
    ScriptRange{0xF900, 0xFAFF, S::Han},         ScriptRange{0xFB00, 0xFB06, S::Latin},
    ScriptRange{0xFB1D, 0xFB4F, S::Hebrew},      ScriptRange{0xFB50, 0xFDFF, S::Arabic},
    ScriptRange{0xFE00, 0xFE0F, S::Inherited},   ScriptRange{0xFE10, 0xFE1F, S::Common},
    ScriptRange{0xFE20, 0xFE2F, S::Inherited},   ScriptRange{0xFE30, 0xFE6F, S::Common},
    ScriptRange{0xFE70, 0xFEFE, S::Arabic},      ScriptRange{0xFEFF, 0xFF20, S::Common},
    ScriptRange{0xFF21, 0xFF3A, S::Latin},       ScriptRange{0xFF3B, 0xFF40, S::Common},
    ScriptRange{0xFF41, 0xFF5A, S::Latin},       ScriptRange{0xFF5B, 0xFF65, S::Common},
    ScriptRange{0xFF66, 0xFF6F, S::Katakana},    ScriptRange{0xFF70, 0xFF70, S::Common},
    ScriptRange{0xFF71, 0xFF9D, S::Katakana},    ScriptRange{0xFF9E, 0xFF9F, S::Common},
    ScriptRange{0xFFA0, 0xFFDC, S::Hangul},      ScriptRange{0xFFE0, 0xFFFF, S::Common},
    ScriptRange{0x1F000, 0x1FAFF, S::Common},    ScriptRange{0x20000, 0x3134F, S::Han},
    ScriptRange{0xE0100, 0xE01EF, S::Inherited},
};

constexpr bool ranges_sorted() {
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    if (kRanges[i].first > kRanges[i].last) return false;
    if (i > 0 && kRanges[i - 1].last >= kRanges[i].first) return false;
  }
  return true;
}
static_assert(ranges_sorted(), "script ranges must be sorted and disjoint for the binary search");

}  // namespace

Script script_of(char32_t cp) {
  // The first range whose end is at or past cp; cp belongs to it only if it also starts at or before cp.
  const auto it = std::lower_bound(kRanges.begin(), kRanges.end(), cp,
                                   [](const ScriptRange& r, char32_t c) { return r.last < c; });
  if (it == kRanges.end() || it->first > cp) return Script::Unknown;
  return it->script;
}

const char* script_tag(Script s) {
  switch (s) {
    case Script::Common:
      return "Zyyy";
    case Script::Inherited:
      return "Zinh";
    case Script::Unknown:
      return "Zzzz";
    case Script::Latin:
      return "Latn";
    case Script::Greek:
      return "Grek";
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Armenian:
      return "Armn";
    case Script::Hebrew:
      return "Hebr";
    case Script::Arabic:
      return "Arab";
    case Script::Devanagari:
      return "Deva";
    case Script::Bengali:
      return "Beng";
    case Script::Thai:
      return "Thai";
    case Script::Hangul:
      return "Hang";
    case Script::Hiragana:
      return "Hira";
    case Script::Katakana:
      return "Kana";
    case Script::Han:
      return "Hani";
  }
  return "Zzzz";
}

}  // namespace zentrip
