// The kit canvas's objects, texts and operations.
#include "compliance/kit_canvas.h"

#include <cmath>

#include "compliance/kit_dialogs.h"
#include "compliance/request_envelope.h"
#include "compliance/utf8.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace zentrip::aak {
namespace {

// Draws the limit dialog, the real-name form, the alert, toasts, pop tip and countdown on one
// engine canvas, and hands button operations to the dialogs object given to bind. Show and dismiss
// calls set texts and flags at once and then start a fade; update advances the fades on unscaled
// time and adds typed text to the focused form field. Objects are looked up by path when needed,
// and the setters skip one that is not found. While a dialog or the progress layer is active, the
// input gate consumes the keys.
const std::string kLimit = "m_LayerDialogView/LimitTipDialog";
const std::string kForm = "m_LayerDialogView/RealNameDialog";
const std::string kAlert = "m_LayerAlertView/AlertDialog";

// What a field shows: the name as typed, the ID number too, with a caret while it takes the keys.
std::string shown(const std::string& text, bool focused) { return focused ? text + "|" : text; }

// UTF-8 continuation bytes have the form 10xxxxxx, so bytes are popped until one that is not a
// continuation has gone. For "中" (E4 B8 AD), AD and B8 mask to 0x80 and the loop goes on; E4 masks
// to 0xC0 and ends it. An empty string stays empty.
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
  // Kept as a plain pointer that the handlers read when they run, so the dialogs object must
  // outlive these registrations.
  dialogs_ = &dialogs;
  Operations& ops = engine_.ops();
  ops.add("AAKRoot", "limitConfirm", [this] { dialogs_->limitConfirm(); });
  ops.add("AAKRoot", "limitQuit", [this] { dialogs_->limitQuit(); });
  ops.add("AAKRoot", "limitSwitch", [this] { dialogs_->limitSwitchAccount(); });
  ops.add("AAKRoot", "focusField", [this](const OpArg& a) {
    const int* which = std::get_if<int>(&a);
    // An argument that is not an int becomes 0, which focusField takes as no field.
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
  ops.add("AAKRoot", "tapPopupTip", [this] { tapPopupTip(); });
}

bool KitCanvas::canvas_exists() const { return !engine_.scene().find(kRoot).is_null(); }

// Searched afresh on each call, with no handle cached, so a rebuilt canvas is picked up by itself.
Handle KitCanvas::find(const std::string& path) const { return engine_.scene().find(std::string(kRoot) + "/" + path); }

void KitCanvas::set_active(const std::string& path, bool on) { set_active(find(path), on); }

void KitCanvas::set_active(Handle h, bool on) {
  if (SceneObject* o = engine_.scene().get(h)) o->active = on;
}

void KitCanvas::set_text(const std::string& path, const std::string& text) {
  if (SceneObject* o = engine_.scene().get(find(path)); o && o->label) o->label->text = text;
}

// Seconds of real time since start, to the millisecond: the fades' clock, which a time scale of 0
// does not stop (the trace's own time is the game's).
double KitCanvas::real_time() const { return std::round(engine_.clocks().unscaled_time * 1000.0) / 1000.0; }

void KitCanvas::dialog_event(const char* name, const char* state) {
  engine_.trace().emit(TraceEvent("dialog").add("name", name).add("state", state).add("real", real_time()));
}

void KitCanvas::ensureCanvas() {
  if (canvas_exists()) return;
  // A new canvas: new objects, all hidden as the layout has them.
  for (Fade& f : views_) {
    // The handles in base belong to the old canvas. Left in place, they would keep apply from
    // walking the new objects and recording their alphas.
    f.base.clear();
    f.phase = Fade::Phase::Off;
    f.opacity = 0.0f;
  }
  toasts_.clear();
  std::string error;
  // A failed load is only logged; callers carry on and their setters find nothing to change.
  if (engine_.layouts().load(kLayout, {}, error).is_null()) {
    engine_.log().error("[AAKRoot] cannot build the kit canvas: " + error);
  }
}

void KitCanvas::destroyCanvas() {
  const Handle root = engine_.scene().find(kRoot);
  if (root.is_null()) return;
  // Done while the canvas still exists, so the two field labels are blanked along with the stored
  // strings. The phases in views_ are not touched here; ensureCanvas resets them when it builds
  // the next canvas.
  wipe_fields();
  toasts_.clear();  // they go with the canvas
  engine_.scene().destroy(root);
  engine_.trace().emit(TraceEvent("kit").add("step", "canvas").add("result", "destroyed"));
}

// A dialog that is dismissing no longer holds the shadow; alerts and toasts never do.
void KitCanvas::update_shadow() { set_active("m_ShadowLayer", showing(kLimitView) || showing(kFormView)); }

bool KitCanvas::showing(View v) const {
  const Fade::Phase p = views_[v].phase;
  return p == Fade::Phase::In || p == Fade::Phase::Up || p == Fade::Phase::Hold;
}

void KitCanvas::fade_event(const Fade& f, const char* state) {
  TraceEvent e(f.event);
  // A dialog's events carry its name and a toast's carry its number. The pop tip has neither, so
  // both are left out.
  if (*f.name != '\0') e.add("name", f.name);
  if (f.serial > 0) e.add("n", f.serial);
  engine_.trace().emit(e.add("state", state).add("real", real_time()));
}

void KitCanvas::apply(Fade& f, bool buttons_on) {
  SceneGraph& scene = engine_.scene();
  const Handle top = top_of(f);
  if (top.is_null()) return;
  // The layout's alphas and button flags are recorded once, before the first scaling. Read later,
  // they would be faded values, and the view could not return to full strength.
  if (f.base.empty()) {
    scene.walk(top, [&f](Handle h, const SceneObject& o) {
      Fade::Base b{h};
      if (o.sprite) b.sprite = o.sprite->tint.a;
      if (o.label) {
        b.label = o.label->color.a;
        b.outline = o.label->outline.a;
      }
      b.button = o.button && o.button->enabled;
      f.base.push_back(b);
      return true;
    });
  }
  // Scales the recorded alpha, not the current one, so steps do not compound: 200 at opacity 0.5
  // gives 100, and at 1.0 it gives 200 again.
  const auto times = [&f](uint8_t a) { return static_cast<uint8_t>(std::lround(a * f.opacity)); };
  for (const Fade::Base& b : f.base) {
    SceneObject* o = scene.get(b.object);
    if (!o) continue;
    if (o->sprite) o->sprite->tint.a = times(b.sprite);
    if (o->label) {
      o->label->color.a = times(b.label);
      o->label->outline.a = times(b.outline);
    }
    // A button that was disabled when base was recorded stays disabled even with the view fully
    // up.
    if (o->button) o->button->enabled = b.button && buttons_on;
  }
}

void KitCanvas::start(Fade& f, Fade::Phase phase) {
  f.phase = phase;
  // Starting from the present opacity lets a fade reverse midway without a jump: a dialog
  // dismissed at 0.6 fades out from 0.6, still over the full kFadeSeconds.
  f.from = f.opacity;
  f.elapsed = 0.0f;
  apply(f, false);
}

void KitCanvas::fade_in(Fade& f) {
  // popupTipAnimate sets Off without touching the opacity. Were it not zeroed here, a tip standing
  // at 1.0 would take the branch for views already up and skip its fade.
  if (f.phase == Fade::Phase::Off) f.opacity = 0.0f;
  set_active(top_of(f), true);
  if (f.opacity >= 1.0f && f.phase != Fade::Phase::Out) {
    // Up already: nothing to fade, a tip's hold starts again.
    f.phase = f.hold > 0.0f ? Fade::Phase::Hold : Fade::Phase::Up;
    f.elapsed = 0.0f;
    apply(f, true);
    return;
  }
  start(f, Fade::Phase::In);
}

void KitCanvas::fade_out(Fade& f, bool animate) {
  // A second animated dismissal is ignored so that it does not restart the fade-out, while an
  // immediate one still cuts a running fade-out short.
  if (f.phase == Fade::Phase::Off || (animate && f.phase == Fade::Phase::Out)) return;
  if (!animate) {
    f.phase = Fade::Phase::Off;
    f.opacity = 0.0f;
    apply(f, false);
    set_active(top_of(f), false);
    return;
  }
  start(f, Fade::Phase::Out);
}

void KitCanvas::step(Fade& f, float dt) {
  // Float steps of a frame add up to a hair under the length: a tenth of a millisecond is close enough.
  constexpr float kClose = 1e-4f;
  switch (f.phase) {
    case Fade::Phase::Off:
    case Fade::Phase::Up:
      return;
    case Fade::Phase::In:
      f.elapsed += dt;
      if (f.elapsed + kClose < kFadeSeconds) {
        // Covers the remaining distance in proportion to the time: from 0.4 with 0.1 of 0.2
        // seconds gone, 0.4 + 0.6 * 0.5 = 0.7.
        f.opacity = f.from + (1.0f - f.from) * (f.elapsed / kFadeSeconds);
        apply(f, false);
        return;
      }
      f.opacity = 1.0f;
      f.phase = f.hold > 0.0f ? Fade::Phase::Hold : Fade::Phase::Up;
      f.elapsed = 0.0f;
      apply(f, true);
      fade_event(f, f.hold > 0.0f ? "held" : "ready");
      return;
    case Fade::Phase::Hold:
      f.elapsed += dt;
      if (f.elapsed + kClose < f.hold) return;
      fade_out(f, true);
      fade_event(f, "fading");
      return;
    case Fade::Phase::Out:
      f.elapsed += dt;
      if (f.elapsed + kClose < kFadeSeconds) {
        // Falls to zero from where the fade began: from 0.7, halfway through, 0.7 * 0.5 = 0.35.
        f.opacity = f.from * (1.0f - f.elapsed / kFadeSeconds);
        apply(f, false);
        return;
      }
      f.opacity = 0.0f;
      f.phase = Fade::Phase::Off;
      apply(f, false);
      if (!f.keep_active) set_active(top_of(f), false);
      // Only toasts have an object of their own. The Fade itself must stay in toasts_ for now,
      // because update is still looping over that vector.
      if (!f.object.is_null()) engine_.scene().destroy(f.object);
      fade_event(f, *f.name != '\0' ? "dismissed" : "faded");
      if (&f == &views_[kLimitView] || &f == &views_[kFormView]) update_shadow();
      return;
  }
}

void KitCanvas::showProgressLayer(bool on) {
  ensureCanvas();
  if (on) engine_.log().warning("showProgressLayer");
  // modal_up reads this layer's active flag, so turning it on also holds the keys back from the
  // game.
  set_active("m_ProgressWaitLayer", on);
}

// A toast of its own each time: several can be up at once, the newest drawn over the older ones
// (same order, later in the tree).
void KitCanvas::showToast(const std::string& text) {
  ensureCanvas();
  const Handle layer = find("m_LayerToastView");
  // This text stands when the layer is missing, as load is then not called.
  std::string error = "no toast layer";
  const Handle h = layer.is_null() ? Handle{} : engine_.layouts().load(kToastTemplate, layer, error);
  SceneObject* o = engine_.scene().get(h);
  if (!o) {
    engine_.log().error("[AAKRoot] cannot show a toast: " + error);
    return;
  }
  o->name = "ToastView";
  o->local.position = {0.0f, 0.0f, 0.0f};
  if (o->label) o->label->text = text;
  // A reference into the vector, good only until the next emplace_back may move the elements.
  Fade& f = toasts_.emplace_back("toast", "", "", kToastSeconds);
  // Must be set before fade_in: a toast's path is empty, so top_of can reach it only through this
  // handle.
  f.object = h;
  f.serial = ++toast_serial_;
  fade_in(f);
  engine_.trace().emit(
      TraceEvent("toast").add("state", "shown").add("n", f.serial).add("text", text).add("real", real_time()));
}

// Also used on a dialog that is already up, as after limitSwitchAccount: texts and buttons then
// change in place and fade_in has nothing to fade.
void KitCanvas::showLimitDialog(const LimitDialogLayout& l) {
  ensureCanvas();
  set_text(kLimit + "/tv_title", l.title);
  set_text(kLimit + "/tv_content", l.content);
  set_active(kLimit + "/bt_tip_confirm", l.confirm_shown);
  // An empty confirm label keeps the text already there, whereas an empty quit label falls back to
  // a default.
  if (!l.confirm_label.empty()) set_text(kLimit + "/bt_tip_confirm/Text", l.confirm_label);
  set_active(kLimit + "/bt_tip_quit", l.quit_shown);
  set_text(kLimit + "/bt_tip_quit/Text", l.quit_label.empty() ? "退出游戏" : l.quit_label);
  // With hint_unchanged set, the hint stays as an earlier dialog left it.
  if (!l.hint_unchanged) set_active(kLimit + "/ll_auth_tip", l.hint_shown);
  set_active(kLimit + "/ll_auth_switch", l.switch_shown);
  fade_in(views_[kLimitView]);
  // Comes after fade_in because the shadow follows the view's phase.
  update_shadow();
  engine_.trace().emit(TraceEvent("dialog")
                           .add("name", "LimitTipDialog")
                           .add("state", "shown")
                           .add("type", dialog_type_name(l.type))
                           .add("restrictType", l.restrictType)
                           .add("real", real_time()));
}

void KitCanvas::dismissLimitDialog(bool withAnimation) {
  fade_out(views_[kLimitView], withAnimation);
  update_shadow();
  dialog_event("LimitTipDialog", withAnimation ? "dismissing" : "dismissed");
}

void KitCanvas::show_field(int which) {
  if (which == 1) set_text(kForm + "/et_name/Text", shown(name_, field_ == 1));
  if (which == 2) set_text(kForm + "/et_identify/Text", shown(identify_, field_ == 2));
}

void KitCanvas::focusField(int which) {
  // Any value but 1 or 2 means no field. Both fields are redrawn below so that the caret also
  // leaves the old one.
  field_ = which == 1 || which == 2 ? which : 0;
  engine_.input().set_text_sensitive(field_ != 0);
  show_field(1);
  show_field(2);
}

void KitCanvas::showRealNameForm(const RealNameFormLayout& l) {
  ensureCanvas();
  // Must come before focusField(1), since wiping sets field_ back to 0.
  wipe_fields();
  set_text(kForm + "/tv_tip", l.tip);
  set_active(kForm + "/bt_back", l.back_shown);
  set_active(kForm + "/bt_close", l.close_shown);
  set_active(kForm + "/m_waitLayer", false);
  fade_in(views_[kFormView]);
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

void KitCanvas::dismissRealNameForm(bool withAnimation) {
  // The texts go before the fade begins, so the form fades out with empty fields and takes no more
  // typing.
  wipe_fields();
  fade_out(views_[kFormView], withAnimation);
  update_shadow();
  dialog_event("RealNameDialog", withAnimation ? "dismissing" : "dismissed");
}

void KitCanvas::showAlert(const std::string& title, const std::string& message, const std::string& confirm_label,
                          bool cancel_shown) {
  ensureCanvas();
  set_text(kAlert + "/tv_title", title);
  set_text(kAlert + "/tv_message", message);
  set_text(kAlert + "/bt_confirm/Text", confirm_label);
  set_active(kAlert + "/bt_cancel", cancel_shown);
  fade_in(views_[kAlertView]);
  dialog_event("AlertDialog", "shown");
}

void KitCanvas::dismissAlert() {
  fade_out(views_[kAlertView], true);
  dialog_event("AlertDialog", "dismissing");
}

void KitCanvas::updatePopupTip(const std::string& title, const std::string& text) {
  ensureCanvas();
  // An empty text hides the tip. Otherwise only the label changes here; popupTipAnimate is what
  // brings the tip up.
  if (text.empty()) {
    dismissCountTimePop();
    return;
  }
  set_text("m_PopCountTimeTipView", title + " : " + text);
  engine_.trace().emit(TraceEvent("tip").add("text", title + " : " + text));
}

// From nothing each time: opacity 0, fade in, hold, fade out and stay in place unseen.
void KitCanvas::popupTipAnimate() {
  ensureCanvas();
  Fade& tip = views_[kTipView];
  tip.phase = Fade::Phase::Off;
  fade_in(tip);
  fade_event(tip, "shown");
}

void KitCanvas::tapPopupTip() {
  Fade& tip = views_[kTipView];
  // Only between the end of its fade-in and the start of its fade-out.
  if (tip.phase != Fade::Phase::Hold) return;
  dismissCountTimePop();
  fade_event(tip, "hidden");
}

void KitCanvas::dismissCountTimePop() {
  fade_out(views_[kTipView], false);
  // Needed on its own: after a finished fade the tip's phase is Off but its object is still
  // active, and fade_out returns early for Off.
  set_active("m_PopCountTimeTipView", false);
}

void KitCanvas::updateCountDownTips(int seconds) {
  ensureCanvas();
  engine_.log().info("updateCountDownTips:" + std::to_string(seconds));
  // Zero or less hides the label, and count_down_label gives an empty string for it too.
  set_active("m_LabelCountDown", seconds > 0);
  set_text("m_LabelCountDown", count_down_label(seconds));
  engine_.trace().emit(TraceEvent("countdown").add("seconds", seconds));
}

bool KitCanvas::modal_up() const {
  for (const std::string& path : {kLimit, kForm, kAlert, std::string("m_ProgressWaitLayer")}) {
    // Goes by the active flag, not the phase, so a dialog still fading out counts as up until its
    // object is deactivated.
    const SceneObject* o = engine_.scene().get(find(path));
    if (o && o->active) return true;
  }
  return false;
}

void KitCanvas::InputGate::update(float, float) {
  if (!canvas_.modal_up()) return;
  InputSnapshot& in = canvas_.engine_.input();
  // Read before the loop below consumes the keys, so that KitCanvas::update can still learn of the
  // Delete press.
  canvas_.erase_pending_ = in.went_down(Key::Delete);
  in.release_all();
  for (std::size_t i = 0; i < kKeyCount; ++i) in.consume(static_cast<Key>(i));
}

void KitCanvas::update(float, float unscaled_dt) {
  if (const Handle root = engine_.scene().find(kRoot); !root.is_null()) {
    // A screen mounted after the canvas lands after it in the tree: moving the canvas back to the end
    // keeps the pop tip after the screen's buttons in the focus order, so it never takes a fresh focus.
    const SceneObject* top = engine_.scene().get(engine_.scene().root());
    if (top && !top->children.empty() && top->children.back() != root) {
      engine_.scene().move_to_index(root, top->children.size());
    }
    for (Fade& f : views_) step(f, unscaled_dt);
    for (Fade& f : toasts_) step(f, unscaled_dt);
    // Finished toasts are removed only after the loop, which must not have its vector changed
    // under it.
    std::erase_if(toasts_, [](const Fade& f) { return f.phase == Fade::Phase::Off; });
  }
  if (field_ == 0) return;
  const SceneObject* form = engine_.scene().get(find(kForm));
  if (!form || !form->active) return;
  std::string& text = field_ == 1 ? name_ : identify_;
  std::string typed = engine_.input().text_typed() + engine_.input().text_pasted();
  const bool erase = erase_pending_ || engine_.input().went_down(Key::Delete);
  // Cleared once read, so one press removes one character.
  erase_pending_ = false;
  if (typed.empty() && !erase) return;
  // Deletion comes before the new text: "ab" with Delete and "c" in the same frame becomes "ac".
  if (erase) drop_last_code_point(text);
  // Typed text arrives as UTF-8; anything else is dropped rather than stored half.
  if (!typed.empty() && decode_utf8(typed)) text += typed;
  // This local copy holds sensitive text as well.
  wipe(typed);
  show_field(field_);
}

}  // namespace zentrip::aak
