// The desktop's answer to "is there a network connection": any interface other than loopback that is up
// and running with an IPv4 or IPv6 address. Asked anew each time; nothing is sent.
#pragma once

#include "platform/network.h"

namespace zentrip {

class PosixNetwork final : public Network {
 public:
  bool connected() override;
};

}  // namespace zentrip
