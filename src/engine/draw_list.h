// One frame's drawing as plain data: what the scene graph asks the renderer to draw, in order.
// The recording renderer keeps it as is (dumps, the bare replay benchmark); SDL draws it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/geometry.h"

namespace zentrip {

enum class Blend { Alpha, Additive, None };

// A textured quad. `texture` is a resource path ("Pikutori/hh1"); `src` is in texture pixels
// (w = 0 means the whole texture); `dst` is in output pixels.
struct DrawSprite {
  std::string texture;
  RectF src;
  RectF dst;
  float angle_deg = 0.0f;  // clockwise on screen, about the centre of dst
  bool flip_x = false;
  Color tint;
  Blend blend = Blend::Alpha;
};

// A run of text with one style; a label's markup is split into runs by the engine.
struct TextRun {
  std::string text;  // UTF-8, already unescaped
  float size_px = 16.0f;
  Color color;
  bool line_break_after = false;
};

enum class TextAlign { Left, Center, Right };

// A label: runs laid out by the back end (font fallback, bidi, shaping) inside `box`.
struct DrawText {
  std::vector<TextRun> runs;
  RectF box;
  TextAlign align = TextAlign::Center;
  Color outline{0, 0, 0, 0};  // a = 0: no outline
  // The label's own scale (a punch, a pulse): runs are rasterised at their resting size and the
  // block is drawn scaled, so an animated label never rasterises a new size every frame.
  float scale = 1.0f;
  std::string lang;  // the label's language tag, which picks the CJK face
};

struct DrawFill {
  RectF dst;
  Color color;
};

// A scissor rectangle for what follows (letterbox viewport); w = 0 clears it.
struct DrawClip {
  RectF rect;
};

using DrawCommand = std::variant<DrawSprite, DrawText, DrawFill, DrawClip>;

struct DrawList {
  SizeI output;  // output size in pixels
  Color clear{0, 0, 0, 255};
  // The world layer: `world` is drawn at the art's resolution into a target of `world_size` pixels,
  // which is then scaled once onto `world_dst` (output pixels, nearest neighbour) and cut to
  // `world_clip`. An empty size means there is no world layer and every command is in output pixels.
  SizeI world_size;
  RectF world_dst;
  RectF world_clip;
  Color world_clear{0, 0, 0, 255};
  std::vector<DrawCommand> world;
  // Output pixels, drawn over the world.
  std::vector<DrawCommand> commands;
};

}  // namespace zentrip
