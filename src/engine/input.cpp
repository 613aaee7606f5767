// The per-frame input snapshot: edge bookkeeping for keys.
#include "engine/input.h"

namespace zentrip {

void InputSnapshot::begin_frame() {
  down_.fill(false);
  up_.fill(false);
  pointers_.clear();
  text_.clear();
  pasted_.clear();
  scroll_ = 0;
  moved_ = false;
  window_ = WindowEvents{};
}

void InputSnapshot::key_down(Key k) {
  if (!held_[index(k)]) down_[index(k)] = true;
  held_[index(k)] = true;
}

void InputSnapshot::key_up(Key k) {
  if (held_[index(k)]) up_[index(k)] = true;
  held_[index(k)] = false;
}

void InputSnapshot::release_all() {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (held_[i]) up_[i] = true;
    held_[i] = false;
  }
}

}  // namespace zentrip
