// The name field and its panel.
#include "menus/name_entry.h"

#include "engine/engine.h"
#include "state/player_record.h"

namespace zentrip::menus {

// Keeps the name panel in step with the player record: the stored name fills the field on binding,
// on showing and after a submit, and a non-empty submit writes the record. Typed text passes
// through the word filter, which is inactive until its list has loaded. bind comes first, since it
// finds the panel and field handles the other methods use, and mounting the layout must come
// before it.
InputManager::InputManager(Engine& engine, state::PlayerRecord& record)
    : e_(engine), record_(record), words_(engine.log()), keys_(engine) {}

void InputManager::bind() {
  panel_ = e_.scene().find(kPanel);
  field_ = e_.scene().find(kField);
  if (panel_.is_null() || field_.is_null()) e_.log().warning("[InputManager] the layout has no name panel and field");
  keys_.bind();
  // The filter's start: the list, then the name as it is shown.
  if (const auto bytes = e_.resources().read(SensitiveWords::kAsset)) {
    words_.load(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } else {
    e_.log().warning(std::string("[SensitiveWords] the package has no ") + SensitiveWords::kAsset +
                     ": the filter is off");
  }
  InitInputField();
  if (words_.active()) words_.changeName(record_.get_string("name"));
}

void InputManager::register_operations() {
  Operations& ops = e_.ops();
  ops.add("InputManager", "InputLogger", [this](const OpArg& a) {
    const auto* text = std::get_if<std::string>(&a);
    InputLogger(text != nullptr ? *text : std::string());
  });
  ops.add("InputManager", "show", [this] { show(); });
  ops.add("InputManager", "hide", [this] { hide(); });
  ops.add("InputManager", "edit", [this] { edit(); });
  keys_.register_operations();
  ops.add("SensitiveWords", "OnValueChanged", [this](const OpArg& a) {
    const auto* text = std::get_if<std::string>(&a);
    if (text == nullptr || !words_.active()) return;
    // Sets the field only if a listed word was replaced, so clean text is left alone while the
    // player types.
    if (const std::string clean = words_.OnValueChanged(*text); clean != *text)
      e_.text_editing().set_text(field_, clean);
  });
}

void InputManager::InitInputField() { e_.text_editing().set_text(field_, record_.get_string("name")); }

void InputManager::InputLogger(const std::string& text) {
  // An empty submit keeps the stored name, and the refill below puts that name back in the field.
  if (!text.empty()) record_.set_string("name", text);
  e_.log().info(text);
  hide();
  InitInputField();
}

void InputManager::show() {
  e_.show(panel_, true);
  InitInputField();
}

void InputManager::hide() {
  // Closing the keyboard does nothing when it is not open, so editing begun in place is ended
  // separately on the next line.
  keys_.close();
  e_.text_editing().end();
  e_.show(panel_, false);
}

void InputManager::edit() {
  if (e_.input().pad_driven()) {
    keys_.open(field_);
  } else {
    e_.text_editing().begin(field_);
  }
}

}  // namespace zentrip::menus
