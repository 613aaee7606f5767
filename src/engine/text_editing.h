// The one text field being edited: it takes the typed, pasted and composed text and every key while
// it edits (Return submits, Escape leaves, Backspace deletes), and asks the back end for text input
// only then, with the field's rectangle for the input method's window.
#pragma once

#include <string>
#include <string_view>

#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/operations.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"

namespace zentrip {

// Code points, not bytes: the limit and Backspace never split a UTF-8 sequence.
std::size_t code_points(std::string_view utf8);
// The first `n` code points of `utf8`.
std::string first_code_points(std::string_view utf8, std::size_t n);
// `text` without control characters, line breaks and bidi embeddings, overrides and isolates, so a
// name can never reorder or break the text it is shown in.
std::string strip_controls(std::string_view text);

class TextEditing {
 public:
  TextEditing(SceneGraph& scene, Operations& ops, Trace& trace) : scene_(scene), ops_(ops), trace_(trace) {}

  // Starts editing the field at `field` (ends any other edit); a missing or disabled one is ignored.
  // From an on-screen keyboard (`on_screen`), the keys stay with the focus and no input method opens.
  void begin(Handle field, bool on_screen = false);
  // Ends the edit; the text stays as it is.
  void end();
  bool editing() const { return !editing_.is_null(); }
  Handle field() const { return editing_; }
  // The back end should take typed text and open the input method: an edit not driven on screen.
  bool wants_text_input() const { return editing() && !on_screen_; }

  // What an on-screen keyboard sends to the edited field: typed text (the limit and the change
  // handler apply as to text from the keyboard), one character deleted, and Return. True: it changed.
  bool type(const std::string& text);
  bool erase();
  void submit();
  // Frame step 2, before the buttons: a field being edited takes its text and keys from the snapshot.
  void take_input(InputSnapshot& input, const CameraView& view);
  // Sets a field's text (the word filter's replacement), clipped to its limit, and shows it.
  void set_text(Handle field, const std::string& text);
  // Where the edited field is, in output pixels, for the input method's window; empty when none.
  RectF rect(const CameraView& view) const;

 private:
  void show(Handle field);
  void changed(Handle field);

  SceneGraph& scene_;
  Operations& ops_;
  Trace& trace_;
  Handle editing_;
  bool on_screen_ = false;
  std::string preedit_;
};

}  // namespace zentrip
