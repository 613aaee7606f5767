// Hidden-surface removal on a frame's draw list: what a later opaque rectangle covers entirely is
// never drawn, and neither is the world layer under a panel that covers the whole viewport.
#pragma once

#include "engine/draw_list.h"

namespace zentrip {

// Drops the commands (and the world layer) that the opaque sprites and fills drawn after them hide,
// and cuts a translucent plain rectangle (a dimmer) into the bands around the one that hides most of it.
// Clips and the order of what stays are kept; rotated sprites and translucent ones never occlude.
void cull_hidden(DrawList& list);

}  // namespace zentrip
