// The components a scene object can carry: sprite, label, button, input blocker.
// Each has its own enabled flag; game behaviours live outside the engine (behaviour.h).
#pragma once

#include <array>
#include <string>

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace zentrip {

enum class SpriteMode { Simple, Tiled, Sliced };

struct Sprite {
  bool enabled = true;
  std::string texture;     // resource path; empty = nothing drawn
  Vec2 size;               // local units; 0 = the texture's own size at the art scale
  Vec2 pivot{0.5f, 0.5f};  // 0..1 from the left / bottom edge
  Color tint;
  SpriteMode mode = SpriteMode::Simple;
  std::array<int, 4> slice{};  // left, top, right, bottom border in texture pixels (Sliced)
  float tile_scale = 1.0f;     // Tiled: texture pixels per art pixel
  bool opaque = false;         // drawn without blending: large backgrounds cost a third as much
};

struct Label {
  bool enabled = true;
  std::string text;
  std::string word;    // an id in the game's own word table: the text follows the language
  bool plain = false;  // true: markup is shown as text
  // true: the text is one isolated bidi run (another player's name), so its direction never reorders
  // what stands around it.
  bool isolate = false;
  // The text's language tag ("ja", "zh-cn"): han characters take that language's forms; empty: the default.
  std::string font_lang;
  float font_size = 0.5f;  // local units (cap height is about 0.7 of it)
  // The markup size that font_size stands for: "<size=60>" on a 100-point label draws at 0.6 of it.
  float points = 40.0f;
  Color color;
  Color outline{0, 0, 0, 0};
  TextAlign align = TextAlign::Center;
  Vec2 box{6.0f, 1.0f};  // local units, centred on the object
};

// Buttons bind their events to named operations ("main.kuriku", "gatya.gatyaGo 200").
struct Button {
  bool enabled = true;
  Vec2 size{1.0f, 1.0f};  // local units, centred on the object
  std::string on_down;
  std::string on_up;
  std::string on_click;
  // Keys: a focusable button takes the focus frame in its panel's order (tree order); the back
  // button is what Escape presses in its panel; the start button is what Space (and Return with
  // nothing focused) taps, as a pointer would.
  bool focusable = true;
  bool back = false;
  bool start = false;
  // A page turner of its panel (-1 the previous page, +1 the next): Page Up / Page Down (the pad's
  // shoulders) press it, and an arrow that would walk onto it from the page turns the page instead.
  int page = 0;
};

// A text field: its label shows the text (plain), a click on its button starts editing it. The limit
// and the edits count code points, so a character is never cut in half.
struct TextField {
  bool enabled = true;
  std::string text;
  int limit = 0;          // code points; 0: none
  std::string on_submit;  // Return: the operation, with the text as its argument
  std::string on_change;  // every edit: the operation, with the text as its argument
};

// A panel that swallows pointer presses on its area, so what lies beneath is not hit.
struct InputBlocker {
  bool enabled = true;
  Vec2 size{1.0f, 1.0f};
};

}  // namespace zentrip
