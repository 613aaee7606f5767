// The network answer of headless runs and replays: the same every time, so a trace never depends on the
// machine it ran on.
#pragma once

#include "platform/network.h"

namespace zentrip {

class FixedNetwork final : public Network {
 public:
  explicit FixedNetwork(bool connected) : connected_(connected) {}
  bool connected() override { return connected_; }

 private:
  bool connected_;
};

}  // namespace zentrip
