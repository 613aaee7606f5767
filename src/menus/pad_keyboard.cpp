// The on-screen keyboard: opening over the field, the keys, and the letters' case.
#include "menus/pad_keyboard.h"

#include <cctype>

#include "engine/engine.h"

namespace zentrip::menus {

namespace {

// The letter a letter key types: its operation's argument, one ASCII letter.
char letter_of(const SceneObject& key) {
  if (!key.button) return 0;
  const auto call = parse_op_call(key.button->on_click);
  if (!call || call->full() != "PadKeyboard.key") return 0;
  const std::string arg = op_arg_text(call->arg);
  return arg.size() == 1 && std::isalpha(static_cast<unsigned char>(arg[0])) != 0 ? arg[0] : 0;
}

}  // namespace

void PadKeyboard::bind() {
  panel_ = e_.scene().find(kPanel);
  if (panel_.is_null()) e_.log().warning("[PadKeyboard] the layout has no on-screen keyboard");
  shift_ = e_.scene().find_in(panel_, "Row4/Shift");
  // Lit, the shift key takes the gold of the panels' titles.
  if (const SceneObject* s = e_.scene().get(shift_); s != nullptr && s->sprite) {
    shift_tints_ = {s->sprite->tint, Color{255, 226, 122, 255}};
  }
  open_ = false;
  upper_ = false;
}

void PadKeyboard::register_operations() {
  Operations& ops = e_.ops();
  ops.add("PadKeyboard", "key", [this](const OpArg& a) { key(op_arg_text(a)); });
  ops.add("PadKeyboard", "space", [this] { key(" "); });
  ops.add("PadKeyboard", "shift", [this] { shift(); });
  ops.add("PadKeyboard", "erase", [this] { e_.text_editing().erase(); });
  ops.add("PadKeyboard", "close", [this] { close(); });
  // The field's submit handler closes the name panel, and with it the keyboard.
  ops.add("PadKeyboard", "submit", [this] {
    e_.text_editing().submit();
    close();
  });
}

void PadKeyboard::open(Handle field) {
  if (panel_.is_null()) return;
  e_.text_editing().begin(field, true);
  if (e_.text_editing().field() != field) return;  // a hidden or disabled field
  open_ = true;
  label_letters();
  e_.show(panel_, true);
}

void PadKeyboard::close() {
  if (!open_) return;
  open_ = false;
  e_.text_editing().end();
  e_.show(panel_, false);
}

void PadKeyboard::key(const std::string& character) {
  if (!open_) return;
  std::string typed = character;
  if (upper_ && typed.size() == 1) typed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
  e_.text_editing().type(typed);
}

void PadKeyboard::shift() {
  upper_ = !upper_;
  label_letters();
}

void PadKeyboard::label_letters() {
  SceneGraph& scene = e_.scene();
  // The shift key lights up while capitals are on.
  if (SceneObject* s = scene.get(shift_); s != nullptr && s->sprite) s->sprite->tint = shift_tints_[upper_ ? 1 : 0];
  scene.walk_mut(panel_, [&](Handle h, SceneObject& o) {
    const char c = letter_of(o);
    if (c == 0) return true;
    SceneObject* text = scene.get(scene.find_in(h, "Text"));
    if (text == nullptr || !text->label) return false;
    const auto shown = static_cast<char>(upper_ ? std::toupper(static_cast<unsigned char>(c)) : c);
    if (text->label->text != std::string(1, shown)) text->label->text = std::string(1, shown);
    return false;
  });
}

}  // namespace zentrip::menus
