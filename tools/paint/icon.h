// Application icons from a painted frame: the art blown up by a whole factor, so every icon size
// keeps the crisp pixels of the 16 px original.
#pragma once

#include "paint/image.h"

namespace zentrip::paint {

// The square art scaled by nearest neighbour to size x size; throws std::invalid_argument when the
// art is not square or size is not a whole multiple of its side.
Image icon_at(const Image& art, int size);

}  // namespace zentrip::paint
