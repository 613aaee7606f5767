// Turns the scene graph into a frame's draw list through the camera and its letterbox:
// drawing order is one global sort key, tree order breaking ties.
#pragma once

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/scene_graph.h"
#include "engine/texture_sizes.h"

namespace zentrip {

void build_draw_list(const SceneGraph& scene, const Camera& camera, TextureSizes& textures, SizeI output,
                     DrawList& out);

// The size a sprite covers in its object's local units (its own size, or the texture's at art scale).
Vec2 sprite_local_size(const Sprite& s, TextureSizes& textures);

}  // namespace zentrip
