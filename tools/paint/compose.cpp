// Composition of character frames from a base body, per-character ramps and layered features.
// Every missing piece (ramp, body frame, feature grid, anchor) is reported at the roster line that asked.
#include "paint/compose.h"

#include <algorithm>

namespace zentrip::paint {

namespace {

// Prefers art drawn for this one frame and falls back to the shared grid: a feature named "beard"
// in frame 2 looks up "beard.2" first, then "beard". The returned reference points into the book,
// so the book must outlive its use.
const Grid& feature_grid(const Feature& feature, int frame, const GridBook& grids, const Character& character) {
  if (const Grid* variant = grids.find(feature.name + "." + std::to_string(frame))) {
    return *variant;
  }
  if (const Grid* plain = grids.find(feature.name)) {
    return *plain;
  }
  throw PaintError(character.pos, "feature '" + feature.name + "' (declared at " + format_pos(feature.pos) +
                                      ") has no grid '" + feature.name + "'");
}

void draw_features(Image& canvas, Layer layer, const Character& character, int frame, const Roster& roster,
                   const GridBook& grids, const Grid& body, const Palette& palette, const std::string& context) {
  // Features of one layer are drawn in the character's own list order, so a later one paints over
  // an earlier one where they overlap.
  for (const std::string& name : character.features) {
    // at() throws std::out_of_range for a name the roster does not hold, so every listed feature
    // must already be present there.
    const Feature& feature = roster.features.at(name);
    if (feature.layer != layer || std::find(feature.skip.begin(), feature.skip.end(), frame) != feature.skip.end()) {
      continue;
    }
    auto anchor = body.anchors.find(feature.anchor);
    if (anchor == body.anchors.end()) {
      throw PaintError(character.pos, "body grid '" + body.name + "' has no anchor '" + feature.anchor +
                                          "' needed by feature '" + name + "'");
    }
    const Grid& grid = feature_grid(feature, frame, grids, character);
    // Shifts the grid so its origin pixel lands on the body's anchor: with the anchor at (8, 5)
    // and the origin at (3, 1), the top-left goes to (5, 4), and pixel (3, 1) falls on (8, 5).
    draw_grid(canvas, grid, palette, anchor->second.x - grid.origin.x, anchor->second.y - grid.origin.y, context);
  }
}

}  // namespace

Palette character_palette(const Character& character, const Roster& roster, const Palette& shared,
                          const RampBook& ramps) {
  // Works on a copy, so one character's colours never leak into the shared palette.
  Palette palette = shared;
  for (size_t i = 0; i < roster.slots.size() && i < character.ramps.size(); ++i) {
    const Slot& slot = roster.slots[i];
    // The slot's keys keep whatever the shared palette gave them; a key set nowhere fails only
    // when a grid that uses it is drawn.
    if (character.ramps[i] == "-") {
      continue;
    }
    const Ramp* ramp = ramps.find(character.ramps[i]);
    if (ramp == nullptr) {
      throw PaintError(character.pos, "unknown ramp '" + character.ramps[i] + "' for slot '" + slot.name + "'");
    }
    // The counts must match because shade k is bound to key k below.
    if (ramp->shades.size() != slot.keys.size()) {
      throw PaintError(character.pos, "ramp '" + ramp->name + "' has " + std::to_string(ramp->shades.size()) +
                                          " shades, slot '" + slot.name + "' needs " +
                                          std::to_string(slot.keys.size()));
    }
    for (size_t k = 0; k < slot.keys.size(); ++k) {
      palette.set(slot.keys[k], ramp->shades[k]);
    }
  }
  for (const ColorOverride& over : character.overrides) {
    Rgba color = over.color;
    if (!over.ramp.empty()) {
      const Ramp* ramp = ramps.find(over.ramp);
      // Shades count from 1, so in a ramp of three, shade 3 reads index 2 and shade 4 is refused.
      if (ramp == nullptr || over.shade > static_cast<int>(ramp->shades.size())) {
        throw PaintError(character.pos, "override '" + std::string(1, over.key) + "' names no shade " +
                                            std::to_string(over.shade) + " of a ramp '" + over.ramp + "'");
      }
      color = ramp->shades[static_cast<size_t>(over.shade - 1)];
    }
    palette.set(over.key, color);
  }
  return palette;
}

Image compose_frame(const Character& character, int frame, const Roster& roster, const GridBook& grids,
                    const Palette& palette) {
  const std::string body_name = character.base + "." + std::to_string(frame);
  const Grid* body = grids.find(body_name);
  if (body == nullptr) {
    throw PaintError(character.pos, "base '" + character.base + "' has no grid '" + body_name + "'");
  }
  const std::string context = "character '" + character.id + "' frame " + std::to_string(frame);
  // The canvas is exactly as large as the body, so a feature pixel that is not clear and reaches
  // past the body's edge makes draw_grid throw.
  Image canvas(body->width, body->height);
  draw_features(canvas, Layer::back, character, frame, roster, grids, *body, palette, context);
  draw_grid(canvas, *body, palette, 0, 0, context);
  draw_features(canvas, Layer::front, character, frame, roster, grids, *body, palette, context);
  return canvas;
}

}  // namespace zentrip::paint
