// The fifteen rows of the language table: the subtitle, the six labels, and the notification's title
// and text of each language, exactly as written (their odd spacing and punctuation included).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zentrip::menus {

struct LanguageRow {
  std::string_view name;      // the engine's system-language name ("French"); "English" for the default row
  std::string_view own_name;  // the language's name in itself, on its button
  std::string_view sabutai;
  std::array<std::string_view, 6> labels;  // language, name, name length hint, collect, avoid, review
  std::string_view tuuti1;                 // notification title
  std::string_view tuuti2;                 // notification text
};

// In the order the stored name is compared; the English default row last.
std::span<const LanguageRow> language_rows();
// The first row whose name equals `stored`; the English row when none does.
const LanguageRow& language_row(std::string_view stored);

}  // namespace zentrip::menus
