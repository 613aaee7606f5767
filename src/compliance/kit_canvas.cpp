// The kit canvas's objects, texts and operations.
#include "compliance/kit_canvas.h"

#include "compliance/kit_dialogs.h"
#include "compliance/request_envelope.h"
#include "compliance/utf8.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace zentrip::aak {
namespace {

const std::string kLimit = "m_LayerDialogView/LimitTipDialog";
const std::string kForm = "m_LayerDialogView/RealNameDialog";
const std::string kAlert = "m_LayerAlertView/AlertDialog";

// What a field shows: the name as typed, the ID number too, with a caret while it takes the keys.
std::string shown(const std::string& text, bool focused) { return focused ? text + "|" : text; }

void drop_last_code_point(std::string& s) {
  while (!s.empty()) {
    const auto u = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((u & 0xC0) != 0x80) break;
  }
}

}  // namespace

KitCanvas::KitCanvas(Engine& engine) : engine_(engine) {}

// The engine may already be gone: only our own copies are wiped.
KitCanvas::~KitCanvas() {
  wipe(name_);
  wipe(identify_);
}

void KitCanvas::bind(KitDialogs& dialogs) {
  dialogs_ = &dialogs;
  Operations& ops = engine_.ops();
  ops.add("AAKRoot", "limitConfirm", [this] { dialogs_->limitConfirm(); });
  ops.add("AAKRoot", "limitQuit", [this] { dialogs_->limitQuit(); });
  ops.add("AAKRoot", "limitSwitch", [this] { dialogs_->limitSwitchAccount(); });
  ops.add("AAKRoot", "focusField", [this](const OpArg& a) {
    const int* which = std::get_if<int>(&a);
    focusField(which ? *which : 0);
  });
  ops.add("AAKRoot", "formSubmit", [this] {
    // The texts go to the form by reference and stay here for a corrected resend after a refusal.
    dialogs_->realNameSubmit(name_, identify_);
  });
  ops.add("AAKRoot", "formClose", [this] { dialogs_->realNameClose(); });
  ops.add("AAKRoot", "formBack", [this] { dialogs_->realNameBack(); });
  ops.add("AAKRoot", "alertConfirm", [this] { dialogs_->alertConfirm(); });
  ops.add("AAKRoot", "alertCancel", [this] { dialogs_->alertCancel(); });
}

bool KitCanvas::canvas_exists() const { return !engine_.scene().find(kRoot).is_null(); }

Handle KitCanvas::find(const std::string& path) const { return engine_.scene().find(std::string(kRoot) + "/" + path); }

void KitCanvas::set_active(const std::string& path, bool on) {
  if (SceneObject* o = engine_.scene().get(find(path))) o->active = on;
}

void KitCanvas::set_text(const std::string& path, const std::string& text) {
  if (SceneObject* o = engine_.scene().get(find(path)); o && o->label) o->label->text = text;
}

void KitCanvas::dialog_event(const char* name, const char* state) {
  engine_.trace().emit(TraceEvent("dialog").add("name", name).add("state", state));
}

void KitCanvas::ensureCanvas() {
  if (canvas_exists()) return;
  std::string error;
  if (engine_.layouts().load(kLayout, {}, error).is_null()) {
    engine_.log().error("[AAKRoot] cannot build the kit canvas: " + error);
  }
}

void KitCanvas::destroyCanvas() {
  const Handle root = engine_.scene().find(kRoot);
  if (root.is_null()) return;
  wipe_fields();
  engine_.scene().destroy(root);
  engine_.trace().emit(TraceEvent("kit").add("step", "canvas").add("result", "destroyed"));
}

void KitCanvas::update_shadow() {
  const SceneObject* limit = engine_.scene().get(find(kLimit));
  const SceneObject* form = engine_.scene().get(find(kForm));
  set_active("m_ShadowLayer", (limit && limit->active) || (form && form->active));
}

void KitCanvas::showProgressLayer(bool on) {
  ensureCanvas();
  if (on) engine_.log().warning("showProgressLayer");
  set_active("m_ProgressWaitLayer", on);
}

void KitCanvas::showToast(const std::string& text) {
  ensureCanvas();
  set_text("m_LayerToastView/ToastView", text);
  set_active("m_LayerToastView/ToastView", true);
  toast_left_ = kToastSeconds + 0.2f;
  engine_.trace().emit(TraceEvent("toast").add("text", text));
}

void KitCanvas::showLimitDialog(const LimitDialogLayout& l) {
  ensureCanvas();
  set_text(kLimit + "/tv_title", l.title);
  set_text(kLimit + "/tv_content", l.content);
  set_active(kLimit + "/bt_tip_confirm", l.confirm_shown);
  if (!l.confirm_label.empty()) set_text(kLimit + "/bt_tip_confirm/Text", l.confirm_label);
  set_active(kLimit + "/bt_tip_quit", l.quit_shown);
  set_text(kLimit + "/bt_tip_quit/Text", l.quit_label.empty() ? "退出游戏" : l.quit_label);
  if (!l.hint_unchanged) set_active(kLimit + "/ll_auth_tip", l.hint_shown);
  set_active(kLimit + "/ll_auth_switch", l.switch_shown);
  set_active(kLimit, true);
  update_shadow();
  engine_.trace().emit(TraceEvent("dialog")
                           .add("name", "LimitTipDialog")
                           .add("state", "shown")
                           .add("type", dialog_type_name(l.type))
                           .add("restrictType", l.restrictType));
}

void KitCanvas::dismissLimitDialog(bool) {
  set_active(kLimit, false);
  update_shadow();
  dialog_event("LimitTipDialog", "dismissed");
}

void KitCanvas::show_field(int which) {
  if (which == 1) set_text(kForm + "/et_name/Text", shown(name_, field_ == 1));
  if (which == 2) set_text(kForm + "/et_identify/Text", shown(identify_, field_ == 2));
}

void KitCanvas::focusField(int which) {
  field_ = which == 1 || which == 2 ? which : 0;
  engine_.input().set_text_sensitive(field_ != 0);
  show_field(1);
  show_field(2);
}

void KitCanvas::showRealNameForm(const RealNameFormLayout& l) {
  ensureCanvas();
  wipe_fields();
  set_text(kForm + "/tv_tip", l.tip);
  set_active(kForm + "/bt_back", l.back_shown);
  set_active(kForm + "/bt_close", l.close_shown);
  set_active(kForm + "/m_waitLayer", false);
  set_active(kForm, true);
  focusField(1);
  update_shadow();
  dialog_event("RealNameDialog", "shown");
}

void KitCanvas::setRealNameWaiting(bool on) { set_active(kForm + "/m_waitLayer", on); }

void KitCanvas::wipe_fields() {
  wipe(name_);
  wipe(identify_);
  field_ = 0;
  engine_.input().set_text_sensitive(false);
  if (canvas_exists()) {
    set_text(kForm + "/et_name/Text", "");
    set_text(kForm + "/et_identify/Text", "");
  }
}

void KitCanvas::dismissRealNameForm(bool) {
  wipe_fields();
  set_active(kForm, false);
  update_shadow();
  dialog_event("RealNameDialog", "dismissed");
}

void KitCanvas::showAlert(const std::string& title, const std::string& message, const std::string& confirm_label,
                          bool cancel_shown) {
  ensureCanvas();
  set_text(kAlert + "/tv_title", title);
  set_text(kAlert + "/tv_message", message);
  set_text(kAlert + "/bt_confirm/Text", confirm_label);
  set_active(kAlert + "/bt_cancel", cancel_shown);
  set_active(kAlert, true);
  dialog_event("AlertDialog", "shown");
}

void KitCanvas::dismissAlert() {
  set_active(kAlert, false);
  dialog_event("AlertDialog", "dismissed");
}

void KitCanvas::updatePopupTip(const std::string& title, const std::string& text) {
  ensureCanvas();
  if (text.empty()) {
    dismissCountTimePop();
    return;
  }
  set_text("m_PopCountTimeTipView", title + " : " + text);
  engine_.trace().emit(TraceEvent("tip").add("text", title + " : " + text));
}

void KitCanvas::popupTipAnimate() { set_active("m_PopCountTimeTipView", true); }

void KitCanvas::dismissCountTimePop() { set_active("m_PopCountTimeTipView", false); }

void KitCanvas::updateCountDownTips(int seconds) {
  ensureCanvas();
  engine_.log().info("updateCountDownTips:" + std::to_string(seconds));
  set_active("m_LabelCountDown", seconds > 0);
  set_text("m_LabelCountDown", count_down_label(seconds));
  engine_.trace().emit(TraceEvent("countdown").add("seconds", seconds));
}

bool KitCanvas::modal_up() const {
  for (const std::string& path : {kLimit, kForm, kAlert, std::string("m_ProgressWaitLayer")}) {
    const SceneObject* o = engine_.scene().get(find(path));
    if (o && o->active) return true;
  }
  return false;
}

void KitCanvas::InputGate::update(float, float) {
  if (!canvas_.modal_up()) return;
  InputSnapshot& in = canvas_.engine_.input();
  canvas_.erase_pending_ = in.went_down(Key::Delete);
  in.release_all();
  for (std::size_t i = 0; i < kKeyCount; ++i) in.consume(static_cast<Key>(i));
}

void KitCanvas::update(float, float unscaled_dt) {
  if (toast_left_ > 0.0f) {
    toast_left_ -= unscaled_dt;
    if (toast_left_ <= 0.0f) set_active("m_LayerToastView/ToastView", false);
  }
  if (field_ == 0) return;
  const SceneObject* form = engine_.scene().get(find(kForm));
  if (!form || !form->active) return;
  std::string& text = field_ == 1 ? name_ : identify_;
  std::string typed = engine_.input().text_typed() + engine_.input().text_pasted();
  const bool erase = erase_pending_ || engine_.input().went_down(Key::Delete);
  erase_pending_ = false;
  if (typed.empty() && !erase) return;
  if (erase) drop_last_code_point(text);
  // Typed text arrives as UTF-8; anything else is dropped rather than stored half.
  if (!typed.empty() && decode_utf8(typed)) text += typed;
  wipe(typed);
  show_field(field_);
}

}  // namespace zentrip::aak
