// The share texts, cell by cell.
#include "menus/share_text.h"

#include <cstdio>

#include "state/game_numbers.h"

namespace zentrip::menus {

// Builds the strings that a share or browser post hands over, from plain values and with no state
// kept between calls. share_text puts the subtitle and the game tag before the mode-dependent
// part, which is empty for an unlisted mode. compose_url does the percent-encoding itself, so its
// text must come in raw: encoding it beforehand would turn each % into %25.
std::string result_part(const ShareResult& r) {
  switch (r.mode) {
    case state::kModeSolo:
      return "分数:" + std::to_string(r.score);
    case state::kModeVersus:
      return "获胜:" + std::to_string(r.wins);
    case state::kModeHundred:
      return " [100VS] " + std::to_string(r.remaining) + "/100";
    case state::kModeStage:
      return r.outcome == state::kMarkerStageCleared ? "通过关卡!" : "任务失败...";
    case state::kModeRanking:
      return "排名";
    case state::kModeNewCharacter:
      return "获得新角色!";
    default:
      return "";
  }
}

std::string share_text(std::string_view sabutai, const ShareResult& r) {
  return std::string(sabutai) + "【Zentrip】" + result_part(r);
}

std::string address_part(const ShareAddresses& a) {
  return "\nios: " + a.ios_page + " \nAndroid: " + a.android_page + " \n #Zentrip# ";
}

std::string post_text(std::string_view syou, int score, int dodges, int exits, const ShareAddresses& a) {
  return "瞬間回避ゲーム『Zentrip』 称号：" + std::string(syou) + " 【 スコア[ " + std::to_string(score) + " ]（回避[" +
         std::to_string(dodges) + "] Exit[" + std::to_string(exits) + "]）】 " + a.web_page + " #ZENTRIP" + a.hashtag2 +
         " ";
}

// Works on bytes, not characters, so 分 (E5 88 86) becomes %E5%88%86 and a space becomes %20.
std::string percent_encode(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    // Where char is signed, E5 would be negative and widen to FFFFFFE5 when formatted.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      // Holds the percent sign, two hex digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string compose_url(const ShareAddresses& a, std::string_view text) {
  return a.compose + "?text=" + percent_encode(text);
}

}  // namespace zentrip::menus
