// The word filter: the list as the package holds it (Base64 of words separated by "、"), stars by
// characters, and a broken list leaving the filter off rather than guessing.
#include "menus/sensitive_words.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace zentrip::menus {
namespace {

// The length is passed along, so bytes that are not valid text, and an empty input, are encoded as
// they stand. GLib allocates the result, hence the copy into a string and the g_free.
std::string base64(const std::string& text) {
  gchar* b = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(b);
  g_free(b);
  return out;
}

TEST(SensitiveWords, ListedWordsBecomeOneStarACharacter) {
  std::vector<std::string> lines;
  Log log([&lines](LogLevel, std::string_view t) { lines.emplace_back(t); });
  SensitiveWords f(log);
  EXPECT_EQ(f.OnValueChanged("他妈的"), "他妈的") << "before the list loads nothing is filtered";
  // The doubled separator leaves an empty entry between two words, and it must be dropped: the
  // list below has three words, not four.
  f.load(base64("他妈的、、badword、ab"));
  EXPECT_EQ(f.SentiWords, (std::vector<std::string>{"他妈的", "badword", "ab"}));
  // "他妈的" is nine bytes in UTF-8 but three characters, so three stars. Neighbouring matches are
  // each replaced: "badwordab" becomes seven stars and two more, nine in all.
  const std::pair<const char*, const char*> cases[] = {{"x他妈的y", "x***y"},
                                                       {"他妈的他妈的", "******"},
                                                       {"abab c", "**** c"},
                                                       {"Runwick", "Runwick"},
                                                       {"badwordab", "*********"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(f.OnValueChanged(in), out) << in;
  // Neither loading a good list nor filtering through OnValueChanged writes to the log; changeName
  // below is the call that reports the word it found.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(f.changeName("a他妈的"), "a***");
  EXPECT_EQ(lines, std::vector<std::string>{"包含敏感词汇:他妈的,需要进行替换"});
}

TEST(SensitiveWords, ABrokenOrEmptyListLeavesTheFilterOff) {
  std::vector<std::string> lines;
  Log log([&lines](LogLevel, std::string_view t) { lines.emplace_back(t); });
  // Four ways to end up with no words: text that is not Base64, Base64 of bytes that are not
  // UTF-8, a list of separators alone, and no text at all.
  for (const std::string& bad : {std::string("not base64!"), base64("\xff\xfe"), base64("、、"), std::string()}) {
    SensitiveWords f(log);
    f.load(bad);
    EXPECT_FALSE(f.active()) << bad;
    EXPECT_EQ(f.OnValueChanged("ab"), "ab");
  }
  // One line for each of the four lists, so a broken list is reported once and the filtering after
  // it adds nothing.
  EXPECT_EQ(lines.size(), 4u);
}

TEST(SensitiveWords, ThePackagedListLoads) {
  Log log;
  SensitiveWords f(log);
  std::string text;
  gchar* contents = nullptr;
  gsize size = 0;
  // The macro is a string literal joined to the path at compile time. The assertion ends the test
  // on a failed read, before the null contents could be used.
  ASSERT_TRUE(g_file_get_contents(ZENTRIP_SOURCE_DATA_DIR "/assets/Senticaswords.txt", &contents, &size, nullptr));
  text.assign(contents, size);
  g_free(contents);
  f.load(text);
  EXPECT_TRUE(f.active());
  EXPECT_EQ(f.OnValueChanged("他妈的"), "***");
}

}  // namespace
}  // namespace zentrip::menus
