// Every text of the language table in the real Noto chain: each character has a glyph in the face its
// language draws it with, and no glyph reaches above the face's ascent or below its descent, so the
// lines (as tall as ascent to descent) never clip a stacked Vietnamese mark.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "menus/language_table.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_text_layout.h"
#include "platform/sdl/sdl_utf8.h"
#include "state/font_lang.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

TEST(LanguageGlyphs, EveryTableTextHasItsGlyphsWithinItsLines) {
  sdl_test::LogLines log;
  SdlFonts fonts(log.log);
  constexpr int kPx = 40;
  for (const menus::LanguageRow& row : menus::language_rows()) {
    const std::string_view lang = state::font_lang_for(row.name);
    std::vector<std::string_view> cells{row.own_name, row.sabutai, row.tuuti1, row.tuuti2};
    cells.insert(cells.end(), row.labels.begin(), row.labels.end());
    for (const std::string_view cell : cells) {
      SCOPED_TRACE(std::string(row.name) + ": " + std::string(cell));
      for (const TextLine& line : layout_text({TextRun{std::string(cell), kPx, {}, false}}, fonts, lang)) {
        for (const TextSegment& seg : line.segments) {
          TTF_Font* font = fonts.font(seg.face, kPx);
          ASSERT_NE(font, nullptr);
          for (const char32_t cp : decode_utf8(seg.utf8)) {
            if (cp == U' ') continue;
            EXPECT_TRUE(fonts.provides(seg.face, cp, kPx)) << "U+" << std::hex << static_cast<unsigned>(cp);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            ASSERT_EQ(TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance), 0);
            EXPECT_LE(maxy, TTF_FontAscent(font)) << "U+" << std::hex << static_cast<unsigned>(cp);
            EXPECT_GE(miny, TTF_FontDescent(font)) << "U+" << std::hex << static_cast<unsigned>(cp);
          }
        }
      }
    }
  }
  EXPECT_EQ(log.count_containing("no installed font"), 0);
}

}  // namespace
}  // namespace zentrip
