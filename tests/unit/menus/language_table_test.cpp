// The language table: lookup order and fallback, and every text kept composed (NFC), so a text
// typed with combining marks can never differ from the one on screen by its bytes.
#include "menus/language_table.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace zentrip::menus {
namespace {

TEST(LanguageTable, StoredNamesFindTheirRowAndOthersTheEnglishOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"French", "Le jeu d'esquive"},         {"Russian", "The Dodging Game"},  {"Korean", "순간 회피 게임"},
      {"ChineseTraditional", "即時迴避遊戲"}, {"Arabic", "لعبة التجنب الفوري"}, {"Dutch", "The Dodging Game"},
      {"Chinese", "The Dodging Game"},        {"", "The Dodging Game"},         {"french", "The Dodging Game"}};
  for (const auto& [name, subtitle] : cases) EXPECT_EQ(language_row(name).sabutai, subtitle) << name;
  EXPECT_EQ(language_row("Russian").labels[0], "Язык:русский");
  EXPECT_EQ(language_row("Dutch").labels[0], "language：English");
  EXPECT_EQ(language_rows().size(), 15u);
  EXPECT_EQ(language_rows().back().name, "English");
}

TEST(LanguageTable, EveryTextIsComposed) {
  for (const LanguageRow& row : language_rows()) {
    std::vector<std::string_view> cells{row.own_name, row.sabutai, row.tuuti1, row.tuuti2};
    cells.insert(cells.end(), row.labels.begin(), row.labels.end());
    for (const std::string_view cell : cells) {
      ASSERT_TRUE(g_utf8_validate(cell.data(), static_cast<gssize>(cell.size()), nullptr)) << row.name;
      gchar* nfc = g_utf8_normalize(cell.data(), static_cast<gssize>(cell.size()), G_NORMALIZE_NFC);
      ASSERT_NE(nfc, nullptr);
      EXPECT_EQ(std::string(nfc), cell) << row.name;
      g_free(nfc);
    }
  }
}

}  // namespace
}  // namespace zentrip::menus
