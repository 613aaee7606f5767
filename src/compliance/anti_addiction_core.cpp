// The compliance flow. Failures never reach the game's listener: they end in a retry dialog, and the
// game quits only through handleExit.
#include "compliance/anti_addiction_core.h"

#include <utility>

namespace zentrip::aak {

// Takes a player from a stored token to a login result. login drops the previous session and picks
// one of four ways: overseas skip, registration dialog, stored adult record, or askServer. A
// server answer sets currentUser_, saves it, shows the message for the account and may start the
// play-time counter. Errors and registration lead to dialogs whose positive button calls login
// again with the same listener, so the listener hears only of a completed login. AntiAddictionKit
// at the end is the outer layer that guards against use before init.
AntiAddictionCore::AntiAddictionCore(KitServices services)
    : s_(std::move(services)),
      users_(s_.store, s_.log, s_.now_ms),
      dialogs_(s_.view, *this, s_.http, s_.config, s_.log) {}

// inited_ matters beyond this call, because logout does nothing until it is set. A missing
// isChineseUser callback is handled like one that answers false.
void AntiAddictionCore::init(IAntiAddictionCallback callback) {
  s_.log.info("[AntiAddictionKit]AntiAddictionCore initialized");
  protectCallBack_ = std::move(callback);
  inited_ = true;
  if (!(s_.isChineseUser && s_.isChineseUser())) setForeign(true);
}

void AntiAddictionCore::setForeign(bool foreign) {
  isForeign_ = foreign;
  if (foreign) s_.counter.stop();
}

void AntiAddictionCore::login(SrvLoginListener listener) {
  // Read before logout() below, which sets the current token to that of the outgoing user.
  const std::string token = users_.getLastestToken();
  dialogs_.forceClose();
  s_.counter.dismissCountTimePop();
  s_.counter.stop();
  if (currentUser_) logout();
  // Overseas players get a fixed successful response of type 4 and age 18. No user is created, so
  // there is nothing to save or count.
  if (isForeign_) {
    s_.log.warning("AnitiAddictionCore:海外用户跳过登录流程");
    s_.view.showProgressLayer(false);
    if (listener.onResponse) {
      listener.onResponse(LoginResponseData(AntiAddictionKitConstants::kOverseasToken, true, 4, 18, 0));
    }
    return;
  }
  if (!UserService::validateToken(token)) return firstRegister(std::move(listener));
  const std::optional<UserData> record = users_.getUserData(token);
  // Type 0 means a record without a verified identity here, so it registers again. Types 1 to 3 go
  // on to the server, and type 4 is answered locally below.
  if (!record || !UserService::validateToken(record->token) || record->accountType == 0) {
    return firstRegister(std::move(listener));
  }
  s_.view.ensureCanvas();
  // A stored adult record is trusted without the server: the store is only scrambled, so whoever can
  // edit the file can claim an adult here. The rules accept that for a device's own player.
  if (record->accountType > 3) {
    s_.view.showProgressLayer(false);
    resetUserInfo(record->token, 4, record->age);
    s_.counter.stop();
    if (listener.onResponse) listener.onResponse(LoginResponseData(record->token, true, 4, 18, 0));
    s_.view.destroyCanvas();
    return;
  }
  askServer(*record, std::move(listener));
}

void AntiAddictionCore::askServer(const UserData& record, SrvLoginListener listener) {
  s_.view.showProgressLayer(true);
  // Copied because the answer may arrive after the caller's record is gone; the callback must not
  // hold a reference to it.
  const std::string token = record.token;
  SrvLoginListener server;
  server.onResponse = [this, token, listener](const LoginResponseData& result) {
    s_.view.showProgressLayer(false);
    if (!result.isok) {
      s_.log.warning("AnitiAddictionCore:不能验证实名信息");
      return retryDialog("无法验证实名信息", listener);
    }
    s_.log.warning("AnitiAddictionCore:尝试登陆");
    resetUserInfo(token, result.accountType, result.age);
    syncServerTime(result.srvTime);
    // This tells whether the account type was accepted. A type such as 7 makes setUser clear the
    // user, so currentUser_ is empty here although the server answered ok.
    const bool present = currentUser_.has_value();
    saveUserInfo();
    if (!present) {
      // The server named an account type outside 0 to 4; a few tries, then the player decides.
      if (++bad_account_types_ >= kMaxBadAccountTypes) {
        bad_account_types_ = 0;
        return retryDialog("无法验证实名信息", listener);
      }
      return login(listener);
    }
    // Only consecutive bad answers count towards the limit, so a good one starts the count over.
    bad_account_types_ = 0;
    users_.setCurrentToken(token);
    // Old dialogs are closed before showLoginMessage opens its own; the other way round the new
    // message would be closed at once.
    dialogs_.forceClose();
    showLoginMessage(result.accountType, result.age, result.restrictType);
    startCountDown(result.restrictType);
    if (listener.onResponse) listener.onResponse(result);
  };
  server.onFail = [this, listener](const std::string&) {
    s_.view.showProgressLayer(false);
    retryDialog("无法连接至账户服务器", listener);
  };
  s_.http.postHttpLogin(token, s_.config.bundleId, std::move(server),
                        {[this](const MessageTable& table) { s_.config.updateFromMaps(table); }});
}

// The listener travels through the dialog into the next login, so however many retries it takes,
// the original caller gets the result.
void AntiAddictionCore::retryDialog(const char* text, SrvLoginListener listener) {
  // Fail closed: quitting the retry dialog ends the game, whatever went wrong.
  dialogs_.showLimitTipDialog(e_DialogType::LOGIN_RETRY, 1, "温馨提示", text,
                              {[this, listener] { login(listener); }, [this] { handleExit(); }});
}

void AntiAddictionCore::firstRegister(SrvLoginListener listener) {
  s_.view.showProgressLayer(false);
  if (currentUser_) logout();
  s_.log.warning("AnitiAddictionCore:注册实名认证");
  dialogs_.forceClose();
  OnLimitDialogListener actions;
  // Confirming does not let anyone in by itself. It saves the user if one was set while the dialog
  // was open, and login then checks the stored record from the start.
  actions.onPositiveButtonClicked = [this, listener] {
    if (currentUser_) users_.setCurrentToken(currentUser_->token);
    saveUserInfo();
    login(listener);
  };
  actions.onNegativeButtonClicked = [this] { handleExit(); };
  dialogs_.showLimitTipDialog(e_DialogType::REAL_NAME_REGISTER, 1, s_.config.getMentionTitle2(),
                              s_.config.getUnidentifyMessage(), std::move(actions));
}

// The user is saved before being cleared, so the record survives for the next login. Overseas
// sessions are cleared without saving.
void AntiAddictionCore::logout() {
  if (!inited_) return;
  s_.counter.stop();
  if (!isForeign_ && currentUser_) {
    users_.setCurrentToken(currentUser_->token);
    users_.saveUser(&*currentUser_);
  }
  currentUser_.reset();
}

// Accepts types 0 to 4. Anything else, or an invalid token, clears the current user, and askServer
// relies on that to notice a bad type.
void AntiAddictionCore::setUser(const std::string& userToken, int32_t userType) {
  if (!UserService::validateToken(userToken) || userType < 0 || userType > 4) {
    s_.log.warning("AntiAddictionKit用户类型非法");
    currentUser_.reset();
    return;
  }
  // A new user starts from the stored record if there is one, which keeps its other saved data. A
  // user already present keeps its token; resetUserInfo replaces it in its own branch.
  if (!currentUser_) currentUser_ = users_.getUserData(userToken).value_or(UserData(userToken));
  currentUser_->accountType = userType;
}

void AntiAddictionCore::resetUserInfo(const std::string& userToken, int32_t accountType, int32_t age) {
  if (currentUser_) {
    currentUser_->age = age;
    currentUser_->token = userToken;
    currentUser_->accountType = accountType;
  } else {
    setUser(userToken, accountType);
    // setUser may have refused the data and left no user, so the age is set only if there is one.
    if (currentUser_) currentUser_->age = age;
  }
  saveUserInfo();
}

void AntiAddictionCore::saveUserInfo() {
  if (!currentUser_) return;
  users_.setCurrentToken(currentUser_->token);
  users_.saveUser(&*currentUser_);
}

// Type 4 sees no message. Type 0 is asked to register whatever the restriction; for types 1 to 3,
// restrictType 1 shows the denial and other values show the two texts joined.
void AntiAddictionCore::showLoginMessage(int32_t accountType, int32_t, int32_t restrictType) {
  if (accountType >= 4) return;
  const CommonConfig& c = s_.config;
  OnLimitDialogListener inGameplay;
  inGameplay.onPositiveButtonClicked = [this] { s_.counter.inGameplay = true; };
  inGameplay.onNegativeButtonClicked = [this] { s_.counter.inGameplay = true; };
  if (accountType <= 0) {
    dialogs_.showLimitTipDialog(e_DialogType::REAL_NAME_REGISTER, restrictType, c.getMentionTitle2(),
                                c.getUnidentifyMessage(), std::move(inGameplay));
  } else if (restrictType == 1) {
    dialogs_.showLimitTipDialog(e_DialogType::TIME_LIMIT, restrictType, c.getMentionTitle2(), c.getDenyLoginMessage(),
                                std::move(inGameplay));
  } else {
    dialogs_.showLimitTipDialog(e_DialogType::TIME_LIMIT, restrictType, c.getMentionTitle2(),
                                c.getMentionMessage() + c.getStrictLoginMessage(), std::move(inGameplay));
  }
}

// Counting needs both conditions: type 2 with restrictType 2 starts the counter, while type 4, or
// restrictType 1, does not.
void AntiAddictionCore::startCountDown(int32_t restrictType) {
  if (restrictType == 2 && currentUser_ && currentUser_->accountType <= 3) s_.counter.start(getServerTime());
}

// A server time of zero or below counts as absent and the device clock is used.
void AntiAddictionCore::syncServerTime(int64_t srvTime) { m_SrvTime_ = srvTime > 0 ? srvTime : now_s(); }

// Returns the time of the last sync, not a running clock; it is filled from the device clock only
// if nothing was synced yet.
int64_t AntiAddictionCore::getServerTime() {
  if (m_SrvTime_ <= 0) m_SrvTime_ = now_s();
  return m_SrvTime_;
}

void AntiAddictionCore::handleExit() {
  if (protectCallBack_.onQuitGameProcess) protectCallBack_.onQuitGameProcess();
}

// Only the login success code is passed on to the game; other codes are dropped here.
void AntiAddictionCore::handleMessage(int type, const std::string& msg) {
  if (type == AntiAddictionKitConstants::CALLBACK_CODE_LOGIN_SUCCESS && protectCallBack_.onAntiAddictionResult) {
    protectCallBack_.onAntiAddictionResult(type, msg);
  }
}

// A repeated call still updates the bundle id, but the callback of the first call stays in place.
// A missing quit handler is only logged, and handleExit then does nothing.
void AntiAddictionKit::init(const std::string& bundleId, IAntiAddictionCallback protectCallBack) {
  core_.services().config.bundleId = bundleId;
  if (!protectCallBack.onQuitGameProcess) {
    core_.services().log.warning("[AntiAddictionKit]AntiAddictionKit init fail, protectCallBack null");
  }
  if (isinitialized_) return;
  core_.init(std::move(protectCallBack));
  isinitialized_ = true;
}

void AntiAddictionKit::onPause() {
  if (isinitialized_) core_.services().counter.onPause();
}

void AntiAddictionKit::onResume() {
  if (isinitialized_) core_.services().counter.onResume();
}

}  // namespace zentrip::aak
