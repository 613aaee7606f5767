// What the kit shows, as the flow and the dialogs ask for it: the kit canvas implements this on the
// engine, tests record it. Button presses come back through the dialogs' own operations.
#pragma once

#include <cstdint>
#include <string>

namespace zentrip::aak {

enum class e_DialogType : uint8_t { DEFAULT = 0, REAL_NAME_REGISTER = 1, TIME_LIMIT = 2, LOGIN_RETRY = 4 };
enum class e_DialogStrictType : uint8_t { ForceRealName = 0, Cancelable = 1, NotCancelable = 2, ByApi = 3 };

const char* dialog_type_name(e_DialogType t);

struct LimitDialogLayout {
  e_DialogType type = e_DialogType::DEFAULT;
  int32_t restrictType = 0;
  std::string title;
  std::string content;
  bool confirm_shown = false;
  std::string confirm_label;  // empty: the template's
  bool quit_shown = false;
  std::string quit_label;  // empty: the template's
  bool hint_shown = false;
  bool hint_unchanged = false;  // the retry dialog leaves the hint as the template holds it
  bool switch_shown = false;
};

struct RealNameFormLayout {
  bool back_shown = false;
  bool close_shown = false;
  std::string tip;
};

class KitView {
 public:
  virtual ~KitView() = default;
  // Both make the kit canvas when it is missing.
  virtual void showProgressLayer(bool on) = 0;
  virtual void ensureCanvas() = 0;
  virtual void destroyCanvas() = 0;
  virtual void showToast(const std::string& text) = 0;
  virtual void showLimitDialog(const LimitDialogLayout& layout) = 0;
  virtual void dismissLimitDialog(bool withAnimation) = 0;
  virtual void showRealNameForm(const RealNameFormLayout& layout) = 0;
  virtual void setRealNameWaiting(bool on) = 0;
  // Clears and wipes the form's two fields.
  virtual void dismissRealNameForm(bool withAnimation) = 0;
  virtual void showAlert(const std::string& title, const std::string& message, const std::string& confirm_label,
                         bool cancel_shown) = 0;
  virtual void dismissAlert() = 0;
  // The pop tip: title + " : " + text (an empty text hides it); its fade-in, wait and fade-out.
  virtual void updatePopupTip(const std::string& title, const std::string& text) = 0;
  virtual void popupTipAnimate() = 0;
  virtual void dismissCountTimePop() = 0;
  // The count-down label: count_down_label(seconds), hidden at 0 or less.
  virtual void updateCountDownTips(int seconds) = 0;
};

// "距防沉迷下线还剩:" and the seconds up to 120, else the whole minutes; empty at 0 or less.
std::string count_down_label(int seconds);

}  // namespace zentrip::aak
