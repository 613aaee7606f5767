// The kit's dialogs as logic: the limit dialog (one remembered; any type but DEFAULT blocks new ones
// until it closes), the real-name form and the alert. The view draws them; its buttons call back here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "compliance/kit_view.h"
#include "compliance/response_data.h"
#include "engine/log.h"

namespace zentrip::aak {

class AntiAddictionCore;
class CommonConfig;
class HttpService;

struct OnLimitDialogListener {
  std::function<void()> onPositiveButtonClicked;
  std::function<void()> onNegativeButtonClicked;
};

// OnCallback(isok, result): no result when the request failed or the form was closed.
using RealNameCallback = std::function<void(bool, const std::optional<RegisterResponseData>&)>;

// The label of a registration result's account type and age, and the type the age gives for type 0.
std::string account_type_label(int32_t accountType, int32_t age);
int32_t effective_account_type(int32_t accountType, int32_t age);

class KitDialogs {
 public:
  static constexpr const char* kFormTip =
      "根据《国家新闻出版署关于防止未成年人沉迷网络游戏工作的通知》以及《国家新闻出版署关于进一步严格管理切实防止未成年"
      "人沉迷网络游戏的通知》，游戏用户账号需要实名注册和登录，请登记实名认证信息。";

  KitDialogs(KitView& view, AntiAddictionCore& core, HttpService& http, CommonConfig& config, const Log& log);

  // LimitTipDialog
  void showLimitTipDialog(e_DialogType state, int32_t restrictType, const std::string& title, const std::string& desc,
                          OnLimitDialogListener listener);
  void forceClose();
  bool limitDialogOpen() const { return limit_.has_value(); }
  const std::optional<LimitDialogLayout>& limitDialog() const { return limit_; }
  void limitConfirm();
  void limitQuit();
  void limitSwitchAccount();

  // RealNameDialog
  void openRealNameDialog(e_DialogStrictType strict, RealNameCallback onResult, std::function<void()> onBack);
  bool realNameFormOpen() const { return form_.has_value(); }
  // The typed texts; the form does not keep them.
  void realNameSubmit(const std::string& name, const std::string& identify);
  void realNameClose();
  void realNameBack();

  // AlertDialog
  void alertConfirm();
  void alertCancel();

 private:
  struct Limit {
    OnLimitDialogListener listener;
    bool forceQuitOnDismiss = false;
  };
  struct Form {
    e_DialogStrictType strict = e_DialogStrictType::Cancelable;
    RealNameCallback onResult;
    std::function<void()> onBack;
    bool sending = false;
  };
  struct Alert {
    std::function<void()> positive;
    std::function<void()> negative;
  };

  void layOut(LimitDialogLayout& layout, bool& forceQuit) const;
  void dismissLimit(bool withAnimation);
  void dismissForm(bool withAnimation);
  void report(bool isok, const std::optional<RegisterResponseData>& result);

  KitView& view_;
  AntiAddictionCore& core_;
  HttpService& http_;
  CommonConfig& config_;
  const Log& log_;
  std::optional<LimitDialogLayout> limit_;
  Limit limit_state_;
  std::optional<Form> form_;
  std::optional<Alert> alert_;
  // A reply may arrive after its form was closed and another opened: it must not act on the new one.
  int form_generation_ = 0;
};

}  // namespace zentrip::aak
