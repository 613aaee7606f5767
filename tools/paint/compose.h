// Composition of one character frame: its palette from the shared one plus its ramps, then
// back features, the base body, front features, each feature's origin placed on a body anchor.
#pragma once

#include <string>

#include "paint/grid.h"
#include "paint/image.h"
#include "paint/palette.h"
#include "paint/roster.h"

namespace zentrip::paint {

// The shared palette with every slot key bound to the character's ramp ("-" leaves a slot unbound)
// and the character's own overrides applied last.
Palette character_palette(const Character& character, const Roster& roster, const Palette& shared,
                          const RampBook& ramps);

// Frame numbers are 1-based, as in the output names.
Image compose_frame(const Character& character, int frame, const Roster& roster, const GridBook& grids,
                    const Palette& palette);

}  // namespace zentrip::paint
