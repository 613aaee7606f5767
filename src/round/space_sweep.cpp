// The sweep behaviour.
#include "round/space_sweep.h"

#include "engine/engine.h"
#include "round/round.h"

namespace zentrip::round {

void SpaceSweep::update(float, float) {
  // The flag is read here but not cleared, so one raise sweeps every space that updates before the
  // round lowers it again.
  if (round_.saku > 0) engine_.scene().destroy(self_);
}

}  // namespace zentrip::round

namespace zentrip::round {

namespace {
// World heights of the space's pieces: the opening runs from the bottom of the view to above its top.
constexpr float kViewBottom = -5.0f;
constexpr float kViewTop = 5.0f;
constexpr float kFloorTop = -3.0f;
constexpr float kEdgeWidth = 0.25f;
constexpr float kStripHeight = 4.0f / 12.0f;
constexpr float kExitHeight = 0.5f;

// Takes position and size in world units and divides by `unit` to get the layer's local ones. A
// space that lacks the named piece, or whose piece has no sprite, is passed over.
void place(SceneGraph& s, Handle parent, const char* name, float x, float y, float w, float h, float unit) {
  const Handle c = s.find_in(parent, name);
  SceneObject* o = s.get(c);
  if (!o || !o->sprite) return;
  o->local.position = {x / unit, y / unit, 0.0f};
  o->sprite->size = {w / unit, h / unit};
}
}  // namespace

void size_space_look(Engine& engine, const Round& round, Handle space, int type) {
  SceneGraph& s = engine.scene();
  const SceneObject* layer = s.get(s.get(space) ? s.get(space)->parent : Handle{});
  if (!layer) return;
  // World length of one local unit, read from the x scale alone; this relies on the layer being
  // scaled equally in x and y, as screen_start does. At 0.02, an edge 0.25 wide becomes 12.5 local
  // units. The check below keeps the divisions from meeting zero.
  const auto unit = static_cast<float>(s.world_matrix(s.get(space)->parent).a);
  if (unit <= 0.0f) return;
  const float size = round.space_size(type);
  const auto safe = static_cast<float>(round.safe_half_width(size));
  const float exit = round.exit_half_width(size);
  // Local y is measured from the space's root, which sits on the field's origin.
  const float y0 = s.world_position(space).y;
  const float mid = (kViewBottom + kViewTop) * 0.5f - y0;
  place(s, space, "Gap", 0.0f, mid, 2.0f * safe, kViewTop - kViewBottom, unit);
  // The edges sit wholly outside the opening: with safe = 1, the left one is centred at -1.125 and
  // covers -1.25 to -1.
  place(s, space, "EdgeL", -safe - kEdgeWidth * 0.5f, mid, kEdgeWidth, kViewTop - kViewBottom, unit);
  place(s, space, "EdgeR", safe + kEdgeWidth * 0.5f, mid, kEdgeWidth, kViewTop - kViewBottom, unit);
  // Half the height is taken off so that the top edge, not the centre, meets the floor line at -3.
  place(s, space, "Strip", 0.0f, kFloorTop - y0 - kStripHeight * 0.5f, 2.0f * safe, kStripHeight, unit);
  place(s, space, "Exit", 0.0f, kFloorTop - y0 - kExitHeight * 0.5f, 2.0f * exit, kExitHeight, unit);
  if (SceneObject* sign = s.get(s.find_in(space, "Sign"))) {
    sign->local.position = {0.0f, (kFloorTop + 2.05f - y0) / unit, 0.0f};
    // The inverse scale cancels the layer's, so the sign keeps its size on every screen shape.
    sign->local.scale = {1.0f / unit, 1.0f / unit, 1.0f};
  }
}

}  // namespace zentrip::round
