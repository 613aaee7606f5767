// The opening screen: the first run stores the device language once; locales map to language names.
#include "menus/opening_screen.h"

#include <gtest/gtest.h>

#include "engine/trace.h"
#include "platform/null/memory_kv_store.h"
#include "state/player_record.h"

namespace zentrip::menus {
namespace {

// Both starts share one record, so the second finds a language already stored and must leave it
// alone. A player's stored language thus survives a later change of the device language.
TEST(OpeningScreen, StoresTheSystemLanguageOnlyWhenNoneIsSet) {
  Log log;
  MemoryKvStore store(log);
  Trace trace;
  state::PlayerRecord record(store, trace, log);
  OpeningScreen op(record, log);
  EXPECT_EQ(op.start("French"), "1");
  EXPECT_EQ(record.get_string("genngo"), "French");
  op.start("German");
  EXPECT_EQ(record.get_string("genngo"), "French");
}

TEST(OpeningScreen, LocalesToLanguageNames) {
  // The part before "_" picks the language, and an encoding or "@" ending is ignored. Chinese also
  // needs the region: CN gives the simplified name, TW and HK the traditional one. A bare code
  // such as "vi" is enough, and a code without a name, such as "eo", gives "Unknown" and not a
  // default language.
  const std::pair<const char*, const char*> cases[] = {{"pt_BR.UTF-8", "Portuguese"},
                                                       {"zh_CN.UTF-8", "ChineseSimplified"},
                                                       {"zh_TW", "ChineseTraditional"},
                                                       {"zh_HK.UTF-8", "ChineseTraditional"},
                                                       {"ja_JP.UTF-8", "Japanese"},
                                                       {"en_GB", "English"},
                                                       {"ar_EG.UTF-8", "Arabic"},
                                                       {"vi", "Vietnamese"},
                                                       {"nl_NL@euro", "Dutch"},
                                                       {"xx_YY", "Unknown"},
                                                       {"es", "Spanish"},
                                                       {"eo", "Unknown"}};
  for (const auto& [locale, name] : cases) EXPECT_EQ(system_language_from_locale(locale), name) << locale;
}

}  // namespace
}  // namespace zentrip::menus
