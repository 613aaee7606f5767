// Player records: written in the request envelope's layout, read by the reply rules.
#include "compliance/user_service.h"

#include <nlohmann/json.hpp>

#include "compliance/reply_reader.h"
#include "compliance/request_envelope.h"

namespace zentrip::aak {

// Turns player records into JSON strings and keeps them in the shared store, one entry per token.
// saveUser stamps the record and stores the text built here; getUserData looks the entry up and
// parses it with user_from_json. The current token is a separate entry, so setting it creates no
// record.
std::string user_to_json(const UserData& u) {
  std::string out = request_json({{"token", u.token}});
  out.pop_back();  // the closing brace; the numbers follow without quotes
  out += ",\"accountType\": " + std::to_string(u.accountType) + ",\"onlineTime\": " + std::to_string(u.onlineTime) +
         ",\"saveTimeStamp\": " + std::to_string(u.saveTimeStamp) +
         ",\"lastLoginDay\": " + std::to_string(u.lastLoginDay) + ",\"age\": " + std::to_string(u.age) + "}";
  return out;
}

std::optional<UserData> user_from_json(const std::string& text) {
  // The false turns parse exceptions off: malformed text yields a discarded value, which fails the
  // object test below.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  UserData u;
  if (const auto it = doc.find("token"); it != doc.end() && it->is_string()) u.token = it->get<std::string>();
  u.accountType = read_int32(doc, "accountType");
  u.onlineTime = read_int32(doc, "onlineTime");
  u.saveTimeStamp = read_int64(doc, "saveTimeStamp");
  u.lastLoginDay = read_int32(doc, "lastLoginDay");
  u.age = read_int32(doc, "age");
  return u;
}

UserService::UserService(SharedPreferences& store, const Log& log, std::function<int64_t()> now_ms)
    : store_(store), log_(log), now_ms_(std::move(now_ms)) {}

std::string UserService::getLastestToken() { return store_.GetString(kTokenKey, ""); }

void UserService::setCurrentToken(const std::string& token) { store_.SetString(kTokenKey, token); }

std::optional<UserData> UserService::getUserData(const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  const std::string key = kUserPrefix + userId;
  // Exact match, so a token differing only in letter case from the stored one finds nothing,
  // though GetString alone would accept it. It also keeps an absent record from being logged as a
  // bad one.
  if (!store_.HasKeyForString(key)) return std::nullopt;
  std::optional<UserData> user = user_from_json(store_.GetString(key, ""));
  if (!user) log_.error("[UserService] a stored player record is not a JSON object; it is ignored");
  return user;
}

void UserService::saveUser(UserData* user) {
  if (!user || user->token.empty()) return;
  // Set before serialising so the stored text carries it; the caller's object changes too. Without
  // a clock function the stamp is 0.
  user->saveTimeStamp = now_ms_ ? now_ms_() : 0;
  store_.SetString(kUserPrefix + user->token, user_to_json(*user));
}

// Zero has to be tested first or it would fall into the under-8 band. Upper bounds are exclusive:
// 7 gives 1, 8 gives 2, 16 gives 3 and 18 gives 4.
int32_t UserService::getUserTypeByAge(int32_t age) {
  if (age == 0) return 0;
  if (age < 8) return 1;
  if (age < 16) return 2;
  if (age < 18) return 3;
  return 4;
}

}  // namespace zentrip::aak
