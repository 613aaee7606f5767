// The kit's player records in its store: the current token under "aak.userToken" and each player's
// record JSON under "aak.user." + token.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "compliance/shared_preferences.h"
#include "engine/log.h"

namespace zentrip::aak {

struct UserData {
  std::string token;
  int32_t accountType = 0;
  int32_t age = 0;
  int32_t onlineTime = 0;
  int64_t saveTimeStamp = 0;  // Unix milliseconds of the last save
  int32_t lastLoginDay = 0;

  UserData() = default;
  explicit UserData(std::string token_) : token(std::move(token_)) {}
  void updateOnlineTime(int32_t time) { onlineTime += time; }
};

// {"token": "…","accountType": 4,"onlineTime": 0,"saveTimeStamp": 0,"lastLoginDay": 0,"age": 18}
std::string user_to_json(const UserData& user);
// nullopt for a text that is not a JSON object; a record without "token" reads with an empty token.
std::optional<UserData> user_from_json(const std::string& text);

class UserService {
 public:
  static constexpr const char* kTokenKey = "aak.userToken";
  static constexpr const char* kUserPrefix = "aak.user.";

  // `now_ms`: the device's wall clock in Unix milliseconds.
  UserService(SharedPreferences& store, const Log& log, std::function<int64_t()> now_ms);

  std::string getLastestToken();
  void setCurrentToken(const std::string& token);
  static bool validateToken(const std::string& token) { return token.size() == 32; }
  std::optional<UserData> getUserData(const std::string& userId);
  void saveUser(UserData* user);
  void clearLocalUsers() { store_.DeleteAll(); }
  static int32_t getUserTypeByAge(int32_t age);

 private:
  SharedPreferences& store_;
  const Log& log_;
  std::function<int64_t()> now_ms_;
};

}  // namespace zentrip::aak
