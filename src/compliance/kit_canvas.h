// The kit canvas "AAKCanvas" on the engine (layout/aak, above every panel, kept across scene loads):
// draws what the flow and the dialogs ask for, turns its buttons into the dialogs' operations and
// collects the form's typed text. The two form fields are sensitive: their text never reaches the
// trace or a log, and it is wiped when the form closes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compliance/kit_view.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::aak {

class KitDialogs;

class KitCanvas final : public KitView, public Behaviour {
 public:
  static constexpr const char* kLayout = "layout/aak";
  static constexpr const char* kRoot = "AAKCanvas";
  // Each toast is an instance of this template in the toast layer.
  static constexpr const char* kToastTemplate = "layout/aak_toast";
  // On real time, so they run while the game is paused by its time scale.
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kToastSeconds = 3.6f;  // held between its fade-in and fade-out
  static constexpr float kTipSeconds = 10.0f;

  explicit KitCanvas(Engine& engine);
  ~KitCanvas() override;
  KitCanvas(const KitCanvas&) = delete;
  KitCanvas& operator=(const KitCanvas&) = delete;

  // Registers the "AAKRoot.*" operations the canvas's buttons call.
  void bind(KitDialogs& dialogs);

  void showProgressLayer(bool on) override;
  void ensureCanvas() override;
  void destroyCanvas() override;
  void showToast(const std::string& text) override;
  void showLimitDialog(const LimitDialogLayout& layout) override;
  void dismissLimitDialog(bool withAnimation) override;
  void showRealNameForm(const RealNameFormLayout& layout) override;
  void setRealNameWaiting(bool on) override;
  void dismissRealNameForm(bool withAnimation) override;
  void showAlert(const std::string& title, const std::string& message, const std::string& confirm_label,
                 bool cancel_shown) override;
  void dismissAlert() override;
  void updatePopupTip(const std::string& title, const std::string& text) override;
  void popupTipAnimate() override;
  void dismissCountTimePop() override;
  void updateCountDownTips(int seconds) override;
  // A tap on the pop tip, by pointer or through the focus: it hides the tip while it takes input.
  void tapPopupTip();
  // Toasts up now, fading ones too.
  std::size_t toasts_up() const { return toasts_.size(); }

  // Fades and holds on real time; typed text into the focused form field (Delete takes the last character).
  void update(float dt, float unscaled_dt) override;
  // The field that takes typed text: 1 the name, 2 the ID number, 0 none.
  void focusField(int which);
  bool canvas_exists() const;
  // A limit dialog, the form, an alert or the progress layer is up: the keys belong to the canvas.
  bool modal_up() const;
  // Runs after the buttons took their keys and before the round: while the canvas is modal, no key
  // reaches the game (the canvas's buttons have had theirs through the engine's focus).
  Behaviour& input_gate() { return gate_; }

 private:
  Handle find(const std::string& path) const;
  void set_active(const std::string& path, bool on);
  void set_active(Handle h, bool on);
  void set_text(const std::string& path, const std::string& text);
  void dialog_event(const char* name, const char* state);
  double real_time() const;
  void show_field(int which);
  void wipe_fields();
  void update_shadow();

  // A view that fades: each dialog, each toast and the pop tip. Its opacity scales the alpha its
  // sprites and labels have in the layout; its buttons take clicks only once it has faded in.
  struct Fade {
    enum class Phase : uint8_t { Off, In, Up, Hold, Out };
    struct Base {
      Handle object;
      uint8_t sprite = 255, label = 255, outline = 0;
      bool button = false;
    };
    Fade(const char* event_name, const char* dialog_name, std::string view_path, float hold_seconds = 0.0f,
         bool stays = false)
        : event(event_name), name(dialog_name), path(std::move(view_path)), hold(hold_seconds), keep_active(stays) {}
    const char* event;  // "dialog", "toast" or "tip"
    const char* name;   // a dialog's name in its events
    std::string path;
    Handle object;             // an instance of a template (a toast), destroyed once faded out; null: found by path
    int serial = 0;            // a toast's number in its events
    float hold = 0.0f;         // seconds up before it fades out by itself; 0: until dismissed
    bool keep_active = false;  // faded out but left in place (the pop tip)
    Phase phase = Phase::Off;
    float opacity = 0.0f, from = 0.0f, elapsed = 0.0f;
    std::vector<Base> base;  // taken from the layout on first use
  };
  enum View : uint8_t { kLimitView, kFormView, kAlertView, kTipView, kViewCount };
  Handle top_of(const Fade& f) const { return f.object.is_null() ? find(f.path) : f.object; }
  // A fade in or out from where the opacity stands, its buttons off until it is up.
  void start(Fade& f, Fade::Phase phase);
  void fade_in(Fade& f);
  void fade_out(Fade& f, bool animate);
  void step(Fade& f, float dt);
  void apply(Fade& f, bool buttons_on);
  void fade_event(const Fade& f, const char* state);
  bool showing(View v) const;

  class InputGate final : public Behaviour {
   public:
    explicit InputGate(KitCanvas& canvas) : canvas_(canvas) {}
    void update(float, float) override;

   private:
    KitCanvas& canvas_;
  };

  Engine& engine_;
  InputGate gate_{*this};
  KitDialogs* dialogs_ = nullptr;
  std::string name_;
  std::string identify_;
  int field_ = 0;
  bool erase_pending_ = false;  // Delete went down this frame, seen by the gate before it took the keys
  Fade views_[kViewCount] = {
      {"dialog", "LimitTipDialog", "m_LayerDialogView/LimitTipDialog"},
      {"dialog", "RealNameDialog", "m_LayerDialogView/RealNameDialog"},
      {"dialog", "AlertDialog", "m_LayerAlertView/AlertDialog"},
      {"tip", "", "m_PopCountTimeTipView", kTipSeconds, true},
  };
  std::vector<Fade> toasts_;  // oldest first
  int toast_serial_ = 0;
};

}  // namespace zentrip::aak
