// Other players' names on a board row: capped, isolated from the row's text, with no controls of
// their own left in.
#include <gtest/gtest.h>

#include "menus/ranking_screen.h"

namespace zentrip::menus {
namespace {

const std::string kFsi = "\u2068";
const std::string kPdi = "\u2069";

TEST(BoardName, NamesAreCappedIsolatedAndStrippedOfTheirOwnControls) {
  // (name, cap, shown between the isolate marks)
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"Runwick", 12, "Runwick"},
      {"abcdefghijklmnop", 12, "abcdefghijkl"},
      {"하늘하늘하늘", 4, "하늘하늘"},  // characters, not bytes
      {"\u202Eevil", 12, "evil"},       // a right-to-left override of its own
      {"a\u2066b\u2069c", 12, "abc"},   // isolates of its own
      {"tab\there\n", 12, "tabhere"},   // control characters
      {"\xC3", 12, "\uFFFD"},           // a cut-off sequence
      {"\xE2\x82"
       "x",
       12, "\uFFFD\uFFFDx"},  // a broken one, byte by byte
      {"مرحبا", 12, "مرحبا"},
      {"", 12, ""},
  };
  for (const auto& [name, cap, shown] : cases) EXPECT_EQ(board_name(name, cap), kFsi + shown + kPdi) << name;
}

}  // namespace
}  // namespace zentrip::menus
