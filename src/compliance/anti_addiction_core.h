// The compliance flow: who the player is (a server-issued token in the kit store), whether the rules
// apply (region), the login or first registration, the login message and the quit request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compliance/common_config.h"
#include "compliance/http_service.h"
#include "compliance/kit_dialogs.h"
#include "compliance/kit_view.h"
#include "compliance/play_counter.h"
#include "compliance/user_service.h"
#include "engine/log.h"

namespace zentrip::aak {

struct AntiAddictionKitConstants {
  static constexpr int USER_TYPE_UNKNOWN = 0;
  static constexpr int USER_TYPE_CHILD = 1;
  static constexpr int USER_TYPE_TEEN = 2;
  static constexpr int USER_TYPE_YOUNG = 3;
  static constexpr int USER_TYPE_ADULT = 4;
  static constexpr int USER_RESTRICT_TYPE_NO_LIMIT = 0;
  static constexpr int USER_RESTRICT_TYPE_DENY = 1;
  static constexpr int USER_RESTRICT_TYPE_LIMIT = 2;
  static constexpr int CALLBACK_CODE_LOGIN_SUCCESS = 500;
  // The result that every login of a player outside the region gets.
  static constexpr const char* kOverseasToken = "0a7c5e9d3b1f48267e0d9c4a5b3f1e82";
};

// What the game implements (VorlixRec).
struct IAntiAddictionCallback {
  std::function<void(int, const std::string&)> onAntiAddictionResult;
  std::function<void()> onQuitGameProcess;
};

struct KitServices {
  HttpService& http;
  SharedPreferences& store;
  CommonConfig& config;
  KitView& view;
  PlayCounter& counter;
  const Log& log;
  std::function<int64_t()> now_ms;      // the device's wall clock, Unix milliseconds
  std::function<bool()> isChineseUser;  // the region plugin's answer is "CN"
};

class AntiAddictionCore {
 public:
  // Out-of-range account types in a row before the retry dialog replaces a further request.
  static constexpr int kMaxBadAccountTypes = 3;

  explicit AntiAddictionCore(KitServices services);

  void init(IAntiAddictionCallback callback);
  void setForeign(bool foreign);
  bool isForeign() const { return isForeign_; }
  void login(SrvLoginListener listener);
  void firstRegister(SrvLoginListener listener);
  void logout();
  void setUser(const std::string& userToken, int32_t userType);
  void resetUserInfo(const std::string& userToken, int32_t accountType, int32_t age);
  void saveUserInfo();
  void showLoginMessage(int32_t accountType, int32_t age, int32_t restrictType);
  void startCountDown(int32_t restrictType);
  void syncServerTime(int64_t srvTime);
  int64_t getServerTime();
  void handleExit();
  void handleMessage(int type, const std::string& msg);
  const std::optional<UserData>& getCurrentUser() const { return currentUser_; }
  UserService& users() { return users_; }
  KitDialogs& dialogs() { return dialogs_; }
  const KitServices& services() const { return s_; }

 private:
  void askServer(const UserData& record, SrvLoginListener listener);
  void retryDialog(const char* text, SrvLoginListener listener);
  int64_t now_s() const { return s_.now_ms ? s_.now_ms() / 1000 : 0; }

  KitServices s_;
  UserService users_;
  KitDialogs dialogs_;
  IAntiAddictionCallback protectCallBack_;
  std::optional<UserData> currentUser_;
  bool inited_ = false;
  bool isForeign_ = false;
  int64_t m_SrvTime_ = 0;
  int bad_account_types_ = 0;
};

// The facade the game calls.
class AntiAddictionKit {
 public:
  explicit AntiAddictionKit(KitServices services) : core_(std::move(services)) {}

  void init(const std::string& bundleId, IAntiAddictionCallback protectCallBack);
  void login(SrvLoginListener listener) { core_.login(std::move(listener)); }
  void DeleteData() { core_.users().clearLocalUsers(); }
  const std::optional<UserData>& getCurrentUser() const { return core_.getCurrentUser(); }
  void setForeign(bool foreign) { core_.setForeign(foreign); }
  void onPause();
  void onResume();
  bool isinitialized() const { return isinitialized_; }
  AntiAddictionCore& core() { return core_; }

 private:
  AntiAddictionCore core_;
  bool isinitialized_ = false;
};

}  // namespace zentrip::aak
