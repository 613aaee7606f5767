// The share texts by mode number, the address part, the browser post, the compose address, and the
// platform's addresses.
#include "menus/share_text.h"

#include <gtest/gtest.h>

#include "menus/game_consts.h"

namespace zentrip::menus {
namespace {

TEST(ShareText, TheResultPartFollowsTheModeNumber) {
  struct Case {
    ShareResult r;
    const char* part;
  };
  // The first number is the mode and picks which other field is shown: 0 the second (42), 1 the
  // third (9), 100 the fourth (37, out of 100). Mode 999 looks at the last field instead, where
  // 999 means cleared and 4649 means failed. Modes 1619 and 1515 add no result part, so an empty
  // text is the expected answer there.
  const Case cases[] = {{{0, 42, 9, 5, 0}, "分数:42"},
                        {{1, 42, 9, 5, 0}, "获胜:9"},
                        {{100, 42, 9, 37, 0}, " [100VS] 37/100"},
                        {{999, 42, 9, 5, 999.0f}, "通过关卡!"},
                        {{999, 42, 9, 5, 4649.0f}, "任务失败..."},
                        {{123, 42, 9, 5, 0}, "排名"},
                        {{456, 42, 9, 5, 0}, "获得新角色!"},
                        {{1619, 42, 9, 5, 0}, ""},
                        {{1515, 42, 9, 5, 0}, ""}};
  for (const Case& c : cases) EXPECT_EQ(result_part(c.r), c.part) << c.r.mode;
  // The whole text is the title, the game's name in brackets, then the result part for the mode.
  EXPECT_EQ(share_text("Trò chơi né", {456, 0, 0, 0, 0}), "Trò chơi né【Zentrip】获得新角色!");
}

TEST(ShareText, AddressesPostAndComposeAddress) {
  const ShareAddresses a{"I", "A", "W", " #two", "https://s.invalid/intent/tweet"};
  EXPECT_EQ(address_part(a), "\nios: I \nAndroid: A \n #Zentrip# ");
  EXPECT_EQ(post_text("達人", 12, 10, 2, a),
            "瞬間回避ゲーム『Zentrip』 称号：達人 【 スコア[ 12 ]（回避[10] Exit[2]）】 W #ZENTRIP #two ");
  // Encoding goes byte by byte over UTF-8, so the one character "名" becomes three escapes. Letters
  // and "~_.-" stay as they are, and a space becomes %20, not "+".
  EXPECT_EQ(percent_encode("a b&c=d/~_.-\n名"), "a%20b%26c%3Dd%2F~_.-%0A%E5%90%8D");
  EXPECT_EQ(compose_url(a, "x y"), "https://s.invalid/intent/tweet?text=x%20y");
}

TEST(GameConsts, AddressesByPlatform) {
  LinkSettings l;
  l.ios_store_id = "123";
  // The flag chooses between the two Android policy addresses: true gives the _cn one, false the
  // other. The iOS and desktop calls below pass true as well and still get their single address.
  const GameConsts android = game_consts(PlatformKind::Android, "a.b.c", true, l);
  EXPECT_EQ(android.GAME_INFO_URL, "market://details?id=a.b.c");
  EXPECT_EQ(android.GAME_REVIEW_URL, "market://details?id=a.b.c");
  EXPECT_EQ(android.GAME_PP_URL, l.android_policy_cn);
  EXPECT_EQ(game_consts(PlatformKind::Android, "a.b.c", false, l).GAME_PP_URL, l.android_policy);
  const GameConsts ios = game_consts(PlatformKind::Ios, "a.b.c", true, l);
  EXPECT_EQ(ios.GAME_INFO_URL, l.ios_app_page + "123");
  // The store id sits between the prefix and the query, so the prefix has to end where an id can
  // follow directly.
  EXPECT_EQ(ios.GAME_REVIEW_URL, l.ios_reviews + "123&pageNumber=0&sortOrdering=2&mt=8");
  EXPECT_EQ(ios.GAME_PP_URL, l.ios_policy);
  const GameConsts desktop = game_consts(PlatformKind::Desktop, "a.b.c", true, l);
  EXPECT_EQ(desktop.GAME_INFO_URL, l.publisher_site);
  EXPECT_EQ(desktop.GAME_PP_URL, l.publisher_site);
  EXPECT_EQ(desktop.BUNDLE_ID, "a.b.c");
}

}  // namespace
}  // namespace zentrip::menus
