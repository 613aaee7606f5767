// Keyboard and pad focus over the buttons: which buttons take focus now (the topmost blocking panel,
// or the buttons outside panels while the game opens them), their order, arrow moves and the frame.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"
#include "engine/input.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"

namespace zentrip {

class ButtonFocus {
 public:
  // The frame reaches this far past the focused button's edge, in world units.
  static constexpr float kFramePad = 0.1f;
  // Buttons whose centres lie this close in height (world units) count as one row.
  static constexpr float kRowSlack = 0.3f;

  ButtonFocus(SceneGraph& scene, Trace& trace) : scene_(scene), trace_(trace) {}

  // The layout object drawn over the focused button (a nine-sliced sprite); empty = none.
  void set_frame_path(std::string path) { frame_path_ = std::move(path); }
  // Whether buttons outside every panel take focus when no panel covers them (a menu screen); with
  // it off and no panel up, nothing is focused and the keys belong to the game.
  void set_open(bool on) { open_ = on; }
  bool open() const { return open_; }

  // The active blocking panel drawn on top, or null.
  Handle topmost_panel() const;
  // The focusable buttons of the live scope, in focus order (tree order of the layout).
  std::vector<Handle> order() const;
  // The live scope's back button (the first one the layout marks), or null.
  Handle back_button() const;

  // Keeps the focus inside the live scope: where it was, else where it last was in that panel,
  // else the scope's first button. Returns the live order.
  std::vector<Handle> refresh();
  // An arrow: the nearest button that way; with none that way, the next (Right, Down) or the
  // previous (Left, Up) in the order, wrapping round.
  void move(Key arrow);
  // Where an arrow would take the focus (the live scope must be refreshed); null with nothing live.
  Handle target(Key arrow) const;
  // The live scope's page turner that way (-1, +1), or null.
  Handle page_turner(int direction) const;
  // After a page turned: the focus enters the new page from the side it came in by, in the row
  // nearest `row_y` (world units), so walking right through pages keeps walking right.
  void enter_page(int direction, float row_y);
  Handle focused() const { return focused_; }
  // The world height of the focused button's centre.
  float focused_y() const;

  // The frame is shown while the keys drive (arrows, Return, Escape) and hidden by the pointer.
  void show_frame(bool on) { shown_ = on; }
  bool frame_shown() const { return shown_; }

  // End of frame: settles the focus, traces a change, and puts the frame over the focused button.
  void settle();

 private:
  Handle scope_key(Handle panel) const;
  Handle frame();
  void place_frame(Handle frame, Handle button);

  SceneGraph& scene_;
  Trace& trace_;
  std::string frame_path_;
  Handle frame_;
  bool open_ = false;
  bool shown_ = true;
  Handle focused_;
  Handle traced_;                                              // the focus the trace last named
  std::unordered_map<Handle, Handle, HandleHash> remembered_;  // scope -> its focused button
};

}  // namespace zentrip
