// Opening an address with the desktop's handler for it (the browser for https).
#pragma once

#include <string>

namespace zentrip {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the desktop could not hand it on.
  virtual bool open(const std::string& url) = 0;
};

}  // namespace zentrip
