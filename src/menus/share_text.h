// The share texts: the result part by mode number, the address part, the browser post and the
// social network's compose address. All fixed strings; only the subtitle follows the language.
#pragma once

#include <string>
#include <string_view>

namespace zentrip::menus {

struct ShareResult {
  int mode = 0;
  int score = 0;
  int wins = 0;       // the stored `win` count
  int remaining = 0;  // players left in the hundred-player race
  float outcome = 0;  // `gosa2`: 999 after a stage clear
};

struct ShareAddresses {
  std::string ios_page;      // the game's page in the iOS store
  std::string android_page;  // the publisher's download page
  std::string web_page;      // the game's web page (browser post)
  std::string hashtag2;      // the browser post's second hashtag
  std::string compose;       // the social network's post-compose address (".../intent/tweet")
};

std::string result_part(const ShareResult& r);
// `sabutai` + "【Zentrip】" + the result part.
std::string share_text(std::string_view sabutai, const ShareResult& r);
std::string address_part(const ShareAddresses& a);
// The browser post's text from the round's title, score, dodges and Exits.
std::string post_text(std::string_view syou, int score, int dodges, int exits, const ShareAddresses& a);
// RFC 3986: every byte but the unreserved ones as %XX.
std::string percent_encode(std::string_view text);
std::string compose_url(const ShareAddresses& a, std::string_view text);

}  // namespace zentrip::menus
