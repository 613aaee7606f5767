// The utility class's calls through the Java bridge. Failures are logged with the bridge's reason and
// answered with the fallback; calls without a result log and carry on, so no failure reaches the player.
#include "framework/device/lk_core_utils.h"

#include <variant>

#include "framework/device/id_text.h"

namespace zentrip {
namespace {
constexpr std::string_view kUnknown = "unknown";
}

// The space before the url is added even when desc or url is empty, so "Hi" with neither title nor
// url gives "Hi ".
std::string SocialShareText(std::string_view title, std::string_view desc, std::string_view url) {
  std::string text;
  if (!title.empty()) {
    text += "【";
    text += title;
    text += "】\n";
  }
  text += desc;
  text += " ";
  text += url;
  return text;
}

void LKCoreUtils::warn_failure(std::string_view method, const JavaResult& result) const {
  log_.warning("[LKCoreUtils] " + std::string(method) + " failed: " + result.error);
}

// Logs nothing itself: the reason goes back in `error`, so that each caller can word its own
// warning. Callers test `error`, because an empty text may also come from an empty file.
LKCoreUtils::AssetText LKCoreUtils::read_asset(std::string_view fileName) {
  const JavaResult r = bridge_.call_static(JAVA_CLASS, "readTextFileFromAssets", JavaType::String,
                                           {bridge_.current_activity(), std::string(fileName)});
  if (!r.ok) return AssetText{{}, r.error};
  return AssetText{r.string_or(""), {}};
}

std::string LKCoreUtils::ReadTextFileFromAssets(std::string_view fileName) {
  AssetText read = read_asset(fileName);
  if (!read.error.empty()) log_.warning("[LKCoreUtils] readTextFileFromAssets failed: " + read.error);
  return std::move(read.text);
}

// The arguments go to Java as given, so a caller that wants the activity passed lists it first.
// bool_call differs: it passes the activity and nothing else.
std::string LKCoreUtils::string_call(std::string_view method, JavaArgs args, std::string_view fallback) {
  const JavaResult r = bridge_.call_static(JAVA_CLASS, method, JavaType::String, args);
  if (!r.ok) warn_failure(method, r);
  return r.string_or(fallback);
}

bool LKCoreUtils::bool_call(std::string_view method, bool fallback) {
  const JavaResult r = bridge_.call_static(JAVA_CLASS, method, JavaType::Bool, {bridge_.current_activity()});
  if (!r.ok) warn_failure(method, r);
  return r.bool_or(fallback);
}

void LKCoreUtils::void_call(std::string_view method, JavaArgs args) {
  const JavaResult r = bridge_.call_static(JAVA_CLASS, method, JavaType::Void, args);
  if (!r.ok) warn_failure(method, r);
}

std::string LKCoreUtils::GetDeviceCRC() {
  std::string crc = string_call("getDeviceCRC", {bridge_.current_activity()}, kUnknown);
  // One test covers a failed call, which returns the fallback "unknown", and a Java side that
  // itself answers "unknown" or an empty string. After a failed call the log therefore holds two
  // warnings, the bridge's reason and the one below.
  if (!crc.empty() && crc != kUnknown) return crc;
  // Every device without a checksum would otherwise report the same "unknown" id.
  std::string id = utils_.GetRandomUserId();
  log_.warning("[LKCoreUtils] no device checksum; using the install id " + ShortId(id));
  return id;
}

std::string LKCoreUtils::GetAppName() { return string_call("getAppName", {bridge_.current_activity()}, kUnknown); }
std::string LKCoreUtils::GetAppVersion() {
  return string_call("getAppVersion", {bridge_.current_activity()}, kUnknown);
}
bool LKCoreUtils::IsDebugVersion() { return bool_call("isDebugVersion", false); }
std::string LKCoreUtils::EncodeBase64(std::string_view value) {
  return string_call("encodeBase64", {std::string(value)}, "");
}
std::string LKCoreUtils::DecodeBase64(std::string_view value) {
  return string_call("decodeBase64", {std::string(value)}, "");
}

void LKCoreUtils::BroadcastCommand(int32_t code, std::string_view command) {
  void_call("broadcastCommand", {bridge_.current_activity(), code, std::string(command)});
}

// Travels as a broadcast command with the id as its text, so a failure is logged under
// "broadcastCommand". The line logged here is what ties it to an achievement.
void LKCoreUtils::UnlockAchievement(std::string_view achievementId) {
  log_.info("UnlockAchievement: " + std::string(achievementId));
  BroadcastCommand(1003, achievementId);
}

void LKCoreUtils::ShowAchievement() { BroadcastCommand(1004, ""); }

void LKCoreUtils::SocialShare(std::string_view title, std::string_view desc, std::string_view url,
                              std::string_view imagePath) {
  // Title, description and url are folded into one string first, so Java receives three arguments:
  // the activity, the text and the image path.
  void_call("openShareDialog", {bridge_.current_activity(), SocialShareText(title, desc, url), std::string(imagePath)});
}

void LKCoreUtils::ShowAlertDialog(std::string_view title, std::string_view desc) {
  void_call("showAlertDialog", {bridge_.current_activity(), std::string(title), std::string(desc)});
}

void LKCoreUtils::ExecApplicationQuit() { void_call("execApplicationQuit", {}); }

bool LKCoreUtils::JoinQQGroup() {
  // Called on the activity object, not as a static of JAVA_CLASS, so bool_call cannot serve and
  // its steps are repeated here. A false result may mean a failed call or Java's own answer; only
  // the warning tells them apart.
  const JavaResult r = bridge_.call(bridge_.current_activity(), "joinQQGroup", JavaType::Bool, {});
  if (!r.ok) warn_failure("joinQQGroup", r);
  return r.bool_or(false);
}

GameConf LKCoreUtils::GetGameConf() {
  const AssetText read = read_asset(kGameConfFile);
  // Checked before parsing, so an unreadable file is logged with the bridge's reason. Without this
  // its empty text would reach the parser and be reported as "empty text", as an empty file is.
  if (!read.error.empty()) {
    log_.warning("[LKCoreUtils] GameConf.json not read, defaults kept: " + read.error);
    return GameConf{};
  }
  std::variant<GameConf, std::string> parsed = ParseGameConf(read.text);
  // get_if gives null unless the variant holds the reason, so the std::get at the end always finds
  // a GameConf. For {"ShowContact": false, "IsCn": 1} the reason is "IsCn" is not a boolean, and
  // ShowContact goes back to true with the other defaults.
  if (const std::string* why = std::get_if<std::string>(&parsed)) {
    log_.warning("[LKCoreUtils] GameConf.json is not a valid configuration, defaults kept: " + *why);
    return GameConf{};
  }
  return std::get<GameConf>(parsed);
}

}  // namespace zentrip
