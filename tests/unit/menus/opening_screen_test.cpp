// The opening screen: the first run stores the device language once; locales map to language names.
#include "menus/opening_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/trace.h"
#include "platform/null/memory_kv_store.h"
#include "state/player_record.h"

namespace zentrip::menus {
namespace {

// The value passed to start() stands in for the device language. It is written under "genngo"
// while that key holds nothing, so the first call stores "French". The second call, with "German",
// runs against the same record and must leave it alone.
TEST(OpeningScreen, StoresTheSystemLanguageOnlyWhenNoneIsSet) {
  Log log;
  MemoryKvStore store(log);
  Trace trace;
  state::PlayerRecord record(store, trace, log);
  OpeningScreen op(record, log);
  EXPECT_EQ(op.start("French"), "1");
  EXPECT_EQ(record.get_string("genngo"), "French");
  // A different device language on a later start must not override the stored one, which may by
  // then be the player's own choice.
  op.start("German");
  EXPECT_EQ(record.get_string("genngo"), "French");
}

TEST(OpeningScreen, LocalesToLanguageNames) {
  // The encoding after "." and the modifier after "@" do not count, so "nl_NL@euro" is Dutch. The
  // region matters for Chinese: CN and SG give the simplified name, TW, HK and MO the traditional
  // one, and a bare "zh" stays "Chinese". "in" is the older code for Indonesian beside "id". "C"
  // and "POSIX" name no language and give English, while a code outside the mapping, even a real
  // one such as "eo", gives "Unknown".
  const std::pair<const char*, const char*> cases[] = {{"pt_BR.UTF-8", "Portuguese"},
                                                       {"pt_PT", "Portuguese"},
                                                       {"zh_CN.UTF-8", "ChineseSimplified"},
                                                       {"zh_SG", "ChineseSimplified"},
                                                       {"zh_TW", "ChineseTraditional"},
                                                       {"zh_HK.UTF-8", "ChineseTraditional"},
                                                       {"zh_MO", "ChineseTraditional"},
                                                       {"zh", "Chinese"},
                                                       {"zh.UTF-8", "Chinese"},
                                                       {"ja_JP.UTF-8", "Japanese"},
                                                       {"en_GB", "English"},
                                                       {"ar_EG.UTF-8", "Arabic"},
                                                       {"vi", "Vietnamese"},
                                                       {"nl_NL@euro", "Dutch"},
                                                       {"id_ID", "Indonesian"},
                                                       {"in_ID", "Indonesian"},
                                                       {"C", "English"},
                                                       {"C.UTF-8", "English"},
                                                       {"POSIX", "English"},
                                                       {"xx_YY", "Unknown"},
                                                       {"es", "Spanish"},
                                                       {"eo", "Unknown"}};
  for (const auto& [locale, name] : cases) EXPECT_EQ(system_language_from_locale(locale), name) << locale;
}

TEST(OpeningScreen, TheFirstLocaleVariableSetDecides) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* language;
  };
  // The rows fix the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and a variable set to an empty
  // text is passed over. Of LANGUAGE only the first entry of the list counts: "ja_JP:en" gives
  // Japanese, while ":ko" starts with an empty entry, so the lookup moves on to LC_MESSAGES and
  // Korean is not tried. With nothing set the answer is English.
  const Case cases[] = {
      {{{"LANGUAGE", "ja_JP:en"}, {"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "Japanese"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}}, "French"},
      {{{"LANGUAGE", ":ko"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE.UTF-8"}}, "Italian"},
      {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
      {{{"LANG", "C"}}, "English"},
      {{}, "English"},
  };
  for (const Case& c : cases) {
    // Keeps the contract of the C getenv: null for a variable that is absent, a pointer to "" for
    // one set to nothing. The pointers lead into the case's own map, which outlives the call.
    const auto getenv = [&c](const char* var) -> const char* {
      const auto it = c.env.find(var);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(system_language_from_environment(getenv), c.language) << c.language;
  }
}

}  // namespace
}  // namespace zentrip::menus
