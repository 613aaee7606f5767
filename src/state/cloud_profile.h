// The player's cloud profile as the round's end sees it: one save after a versus round.
#pragma once

namespace zentrip::state {

class CloudProfile {
 public:
  virtual ~CloudProfile() = default;
  // Writes the profile record; a failure is logged by the implementation and never reaches the round.
  virtual void save() = 0;
};

}  // namespace zentrip::state
