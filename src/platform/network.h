// Whether the device has a network connection at all (the rating routine counts only starts that do).
// Desktop: a non-loopback interface that is up, or --offline; headless: a fixed answer.
#pragma once

namespace zentrip {

class Network {
 public:
  virtual ~Network() = default;
  virtual bool connected() = 0;
};

}  // namespace zentrip
