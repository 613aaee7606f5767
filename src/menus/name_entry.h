// The player-name field `InputManager`: it shows the stored name, takes a submitted one (never an
// empty one), and hides its panel; the word filter watches what is typed into it, from the keyboard
// or the on-screen one.
#pragma once

#include "engine/handle.h"
#include "menus/pad_keyboard.h"
#include "menus/sensitive_words.h"

namespace zentrip {
class Engine;
}

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::menus {

class InputManager {
 public:
  static constexpr const char* kPanel = "Name/Panel";
  static constexpr const char* kField = "Name/Panel/Field";

  InputManager(Engine& engine, state::PlayerRecord& record);

  // Finds the panel and the field once mounted, loads the word list and fills the field.
  void bind();
  void register_operations();

  void InitInputField();
  // The field's submit handler.
  void InputLogger(const std::string& text);
  // Opens and closes the name panel.
  void show();
  void hide();
  // The field was pressed: a pad opens the on-screen keyboard, a keyboard or pointer edits in place.
  void edit();

  SensitiveWords& filter() { return words_; }
  PadKeyboard& keyboard() { return keys_; }

 private:
  Engine& e_;
  state::PlayerRecord& record_;
  SensitiveWords words_;
  PadKeyboard keys_;
  Handle panel_;
  Handle field_;
};

}  // namespace zentrip::menus
