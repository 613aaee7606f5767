// Application icons from a painted frame, scaled by a whole factor only.
// A fractional factor would have to drop or double some art pixels unevenly, so it is refused.
#include "paint/icon.h"

#include <stdexcept>
#include <string>

namespace zentrip::paint {

Image icon_at(const Image& art, int size) {
  const int side = art.width();
  if (side <= 0 || art.height() != side) {
    throw std::invalid_argument("icon art must be square, it is " + std::to_string(art.width()) + "x" +
                                std::to_string(art.height()));
  }
  if (size < side || size % side != 0) {
    throw std::invalid_argument("icon size " + std::to_string(size) + " is not a whole multiple of " +
                                std::to_string(side));
  }
  return scaled(art, size / side);
}

}  // namespace zentrip::paint
