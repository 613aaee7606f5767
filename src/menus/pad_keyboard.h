// The on-screen keyboard under the name field, for a player with only a pad: its keys are buttons the
// focus walks, and what they type goes into the field as typed text does (the limit and the word
// filter apply unchanged). A closes on OK, B on the keyboard's close key.
#pragma once

#include <array>
#include <string>

#include "engine/draw_list.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::menus {

class PadKeyboard {
 public:
  static constexpr const char* kPanel = "Name/Keys";

  explicit PadKeyboard(Engine& engine) : e_(engine) {}

  // Finds the keyboard once its layout is mounted.
  void bind();
  void register_operations();

  // Opens over `field` and edits it; the focus goes to the first key.
  void open(Handle field);
  // Closes, leaving the field's text as it is (B, the close key, or the name panel going away).
  void close();
  bool is_open() const { return open_; }

  void key(const std::string& character);
  void shift();

 private:
  void label_letters();

  Engine& e_;
  Handle panel_;
  Handle shift_;
  std::array<Color, 2> shift_tints_{};  // off, on
  bool open_ = false;
  bool upper_ = false;
};

}  // namespace zentrip::menus
