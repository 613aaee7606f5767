// The limit dialog's layouts and actions, the real-name form's submit and results, the alert.
#include "compliance/kit_dialogs.h"

#include <utility>

#include "compliance/anti_addiction_core.h"
#include "compliance/http_service.h"
#include "compliance/identity_check.h"
#include "compliance/request_envelope.h"
#include "compliance/user_service.h"

namespace zentrip::aak {
namespace {

// Decides what the limit dialog, the real-name form and the alert contain and what their buttons
// lead to, leaving the drawing to the view. limit_, form_ and alert_ hold what is open now; when
// one is empty, its button handlers return at once. A submit sends the trimmed and checked texts
// to the HTTP service, and the reply reaches, through report, the callback given when the form was
// opened. Callbacks are copied before they run, because they may close or replace the dialog that
// holds them.
constexpr const char* kNoNetwork = "无法完成实名认证，请确认网络情况并稍后重试。";
constexpr const char* kTryLater = "无法完成实名认证，请稍后重试。";

// A reply that says yes without a usable token or account type is no registration at all.
bool usable(const RegisterResponseData& r) {
  // Type 0 passes here; effective_account_type later settles it from the age.
  return UserService::validateToken(r.token) && r.accountType >= 0 && r.accountType <= 4;
}

}  // namespace

const char* dialog_type_name(e_DialogType t) {
  switch (t) {
    case e_DialogType::DEFAULT:
      return "DEFAULT";
    case e_DialogType::REAL_NAME_REGISTER:
      return "REAL_NAME_REGISTER";
    case e_DialogType::TIME_LIMIT:
      return "TIME_LIMIT";
    case e_DialogType::LOGIN_RETRY:
      return "LOGIN_RETRY";
  }
  // Reached only by a value outside the listed enumerators.
  return "?";
}

std::string count_down_label(int seconds) {
  if (seconds <= 0) return {};
  // Up to 120 the seconds are shown as they are; above that, whole minutes rounded down, so 120
  // gives "120秒" and 179 gives "2分钟".
  return "距防沉迷下线还剩:" +
         (seconds <= 120 ? std::to_string(seconds) + "秒" : std::to_string(seconds / 60) + "分钟");
}

int32_t effective_account_type(int32_t accountType, int32_t age) {
  // Only type 0 is worked out from the age; any other type is returned as it came, whatever the
  // age.
  return accountType == 0 ? UserService::getUserTypeByAge(age) : accountType;
}

std::string account_type_label(int32_t accountType, int32_t age) {
  switch (effective_account_type(accountType, age)) {
    case 0:
      return "未认证用户";
    case 1:
      return "8岁以下未成年用户";
    case 2:
      return "16岁以下未成年用户";
    case 3:
      return "18岁以下未成年用户";
    case 4:
      return "成年人用户";
    default:
      return "";
  }
}

KitDialogs::KitDialogs(KitView& view, AntiAddictionCore& core, HttpService& http, CommonConfig& config, const Log& log)
    : view_(view), core_(core), http_(http), config_(config), log_(log) {}

void KitDialogs::layOut(LimitDialogLayout& l, bool& forceQuit) const {
  // Everything is reset first, because limitSwitchAccount runs this again on a layout already
  // filled in.
  l.confirm_shown = l.quit_shown = l.hint_shown = l.switch_shown = l.hint_unchanged = false;
  l.confirm_label.clear();
  l.quit_label.clear();
  forceQuit = false;
  switch (l.type) {
    case e_DialogType::DEFAULT:
      l.confirm_shown = true;
      l.confirm_label = "确定";
      break;
    case e_DialogType::REAL_NAME_REGISTER:
      l.confirm_shown = l.quit_shown = l.hint_shown = true;
      l.confirm_label = "开始实名认证";
      l.quit_label = "退出游戏";
      forceQuit = true;
      break;
    case e_DialogType::TIME_LIMIT:
      l.quit_shown = true;
      // Restriction 1 offers only quitting or switching account, and its quit button exits the
      // game. The empty quit_label makes the canvas use its default text. Other restrictions are a
      // notice that can be dismissed.
      if (l.restrictType == 1) {
        l.switch_shown = true;
        forceQuit = true;
      } else {
        l.quit_label = "我已了解";
        l.hint_shown = l.restrictType == 2;
      }
      break;
    case e_DialogType::LOGIN_RETRY:
      l.confirm_shown = l.quit_shown = true;
      l.confirm_label = "重试";
      l.quit_label = "退出";
      l.hint_unchanged = true;
      break;
  }
}

void KitDialogs::showLimitTipDialog(e_DialogType state, int32_t restrictType, const std::string& title,
                                    const std::string& desc, OnLimitDialogListener listener) {
  view_.ensureCanvas();
  if (limit_) {
    // Only a DEFAULT dialog gives way to a new one. With any other type up, the new request is
    // dropped along with its listener.
    if (limit_->type != e_DialogType::DEFAULT) return;
    dismissLimit(false);
  }
  LimitDialogLayout l;
  l.type = state;
  l.restrictType = restrictType;
  l.title = title.empty() ? "健康游戏提示" : title;
  l.content = desc;
  limit_state_ = Limit{std::move(listener), false};
  // Runs after limit_state_ is assigned, since it writes the force-quit flag into it.
  layOut(l, limit_state_.forceQuitOnDismiss);
  limit_ = l;
  view_.showLimitDialog(l);
}

// Tells no listener. Callers that need one copy it first, because limit_state_ is emptied here.
void KitDialogs::dismissLimit(bool withAnimation) {
  if (!limit_) return;
  log_.info(std::string("dismiss:LimitTipDialog withAnimation:") + (withAnimation ? "True" : "False"));
  limit_.reset();
  limit_state_ = Limit{};
  view_.dismissLimitDialog(withAnimation);
}

void KitDialogs::forceClose() { dismissLimit(false); }

void KitDialogs::limitConfirm() {
  if (!limit_ || !limit_->confirm_shown) return;
  const LimitDialogLayout shown = *limit_;
  if (shown.type == e_DialogType::REAL_NAME_REGISTER) {
    const OnLimitDialogListener listener = limit_state_.listener;
    // The limit dialog stays up beneath the form, so this normally meets the early return in
    // showLimitTipDialog. It rebuilds the dialog only if it was closed in the meantime, as by
    // forceClose.
    auto back = [this, shown, listener] {
      showLimitTipDialog(shown.type, shown.restrictType, shown.title, shown.content, listener);
    };
    openRealNameDialog(
        e_DialogStrictType::Cancelable,
        [this](bool isok, const std::optional<RegisterResponseData>& r) {
          if (isok && r) {
            const std::string label = account_type_label(r->accountType, r->age);
            core_.saveUserInfo();
            core_.syncServerTime(r->srvTime);
            core_.resetUserInfo(r->token, r->accountType, r->age);
            view_.showToast("实名认证成功，当前帐号为" + label);
            const OnLimitDialogListener l = limit_state_.listener;
            dismissLimit(true);
            if (l.onPositiveButtonClicked) l.onPositiveButtonClicked();
            return;
          }
          // No result at all gives the network text, a result without a message gives a general
          // one, and otherwise the reply's own message is shown.
          view_.showToast(!r ? kNoNetwork : r->msg.empty() ? "无法完成实名认证，请检查证件号。" : r->msg);
        },
        std::move(back));
    return;
  }
  const OnLimitDialogListener l = limit_state_.listener;
  // Closed before the listener is called, so the listener can open another limit dialog without
  // being turned away by this one.
  dismissLimit(true);
  if (l.onPositiveButtonClicked) l.onPositiveButtonClicked();
  if (shown.type == e_DialogType::TIME_LIMIT && shown.restrictType == 1) core_.handleExit();
}

void KitDialogs::limitQuit() {
  if (!limit_ || !limit_->quit_shown) return;
  // A forced quit leaves the dialog up and does not call the listener.
  if (limit_state_.forceQuitOnDismiss) {
    core_.handleExit();
    return;
  }
  const OnLimitDialogListener l = limit_state_.listener;
  dismissLimit(true);
  if (l.onNegativeButtonClicked) l.onNegativeButtonClicked();
}

void KitDialogs::limitSwitchAccount() {
  if (!limit_ || !limit_->switch_shown) return;
  openRealNameDialog(
      e_DialogStrictType::ByApi,
      [this](bool isok, const std::optional<RegisterResponseData>& r) {
        if (isok && r) {
          const std::string label = account_type_label(r->accountType, r->age);
          const int32_t type = effective_account_type(r->accountType, r->age);
          core_.resetUserInfo(r->token, r->accountType, r->age);
          // The dialog goes only for type 4 with an age of at least 18; type 4 with age 17 keeps
          // it up.
          if (type == 4 && r->age >= 18) {
            view_.showToast("实名认证成功，\n当前帐号为" + label);
            dismissLimit(true);
          } else if (limit_) {
            view_.showToast("实名认证成功。");
            // Laid out and shown again with the same type, so the restriction stays in force for
            // the new account.
            layOut(*limit_, limit_state_.forceQuitOnDismiss);
            view_.showLimitDialog(*limit_);
          }
          return;
        }
        view_.showToast(!r ? kNoNetwork : r->msg.empty() ? kTryLater : r->msg);
      },
      nullptr);
}

void KitDialogs::openRealNameDialog(e_DialogStrictType strict, RealNameCallback onResult,
                                    std::function<void()> onBack) {
  view_.ensureCanvas();
  // An earlier form is dropped without its result callback being called.
  if (form_) dismissForm(false);
  RealNameFormLayout l;
  l.back_shown = static_cast<bool>(onBack);
  // Back and close are never offered together: a form with a back action has no close button.
  l.close_shown = strict != e_DialogStrictType::NotCancelable && !onBack;
  l.tip = kFormTip;
  form_ = Form{strict, std::move(onResult), std::move(onBack), false};
  // Marks replies to earlier forms as stale: one sent from form 3 is ignored once form 4 is open.
  ++form_generation_;
  view_.showRealNameForm(l);
}

void KitDialogs::dismissForm(bool withAnimation) {
  if (!form_) return;
  log_.info(std::string("dismiss:RealNameDialog withAnimation:") + (withAnimation ? "True" : "False"));
  form_.reset();
  view_.dismissRealNameForm(withAnimation);
}

void KitDialogs::report(bool isok, const std::optional<RegisterResponseData>& result) {
  if (form_ && form_->onResult) {
    // Copied because the callback may close or replace the form, which would destroy the function
    // while it runs.
    const RealNameCallback callback = form_->onResult;
    callback(isok, result);
  }
}

void KitDialogs::realNameSubmit(const std::string& name, const std::string& identify) {
  // A second submit is ignored while a reply is awaited.
  if (!form_ || form_->sending) return;
  std::string n = trim_unicode(name);
  std::string id = trim_unicode(identify);
  if (!checkName(n) || !checkIdentify(id)) {
    wipe(n);
    wipe(id);
    view_.showToast("请输入有效姓名");
    return;
  }
  // Set before the post, so that a listener called during it could clear the flag for good.
  form_->sending = true;
  view_.setRealNameWaiting(true);
  const int generation = form_generation_;
  SrvRegisterListener listener;
  listener.onResponse = [this, generation](const RegisterResponseData& reply) {
    if (!form_ || generation != form_generation_) return;
    form_->sending = false;
    view_.setRealNameWaiting(false);
    if (reply.isok && usable(reply)) {
      log_.info("postHttpRegister isok");
      // Must come before dismissForm, since report finds the callback in form_.
      report(true, reply);
      dismissForm(true);
      return;
    }
    log_.info("postHttpRegister not valid id");
    std::optional<RegisterResponseData> refused = reply;
    // A positive but unusable reply is reported as an error with the try-later text in place of
    // its own message.
    if (reply.isok) refused = RegisterResponseData::createErrorData(kTryLater);
    report(false, refused);
  };
  listener.onFail = [this, generation](const std::string& text) {
    if (!form_ || generation != form_generation_) return;
    form_->sending = false;
    view_.setRealNameWaiting(false);
    log_.error("RealNameDialog: postHttpRegister :" + text);
    // The form stays open with sending cleared, so the player can submit again.
    report(false, std::nullopt);
  };
  http_.postHttpRegister(id, n, config_.bundleId, std::move(listener),
                         {[this](const MessageTable& table) { config_.updateFromMaps(table); }});
  // Both are locals blanked as soon as the call returns, so a request that outlives the call needs
  // its own copies.
  wipe(n);
  wipe(id);
}

void KitDialogs::realNameClose() {
  if (!form_) return;
  if (form_->strict != e_DialogStrictType::ForceRealName) {
    report(false, std::nullopt);
    dismissForm(true);
    return;
  }
  // A forced form asks first. Confirming reports a cancellation and closes the form; cancelling
  // has no action and only closes the alert.
  alert_ = Alert{[this] {
                   report(false, RegisterResponseData::createErrorData("用户已取消"));
                   dismissForm(true);
                 },
                 nullptr};
  view_.showAlert("", "确定不进行实名登记吗？", "不登记", true);
}

void KitDialogs::realNameBack() {
  if (!form_ || !form_->onBack) return;
  const std::function<void()> back = form_->onBack;
  // Runs before the form is dismissed, so the limit dialog is in place when the form goes and the
  // shadow is held throughout.
  back();
  dismissForm(true);
}

void KitDialogs::alertConfirm() {
  if (!alert_) return;
  const Alert a = *alert_;
  // Cleared before the action runs, so an alert raised by that action is not wiped out.
  alert_.reset();
  view_.dismissAlert();
  if (a.positive) a.positive();
}

void KitDialogs::alertCancel() {
  if (!alert_) return;
  const Alert a = *alert_;
  alert_.reset();
  view_.dismissAlert();
  // The form's alert passes a null action here, hence the test.
  if (a.negative) a.negative();
}

}  // namespace zentrip::aak
