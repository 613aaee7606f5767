// The desktop's address handler through SDL.
#pragma once

#include "platform/url_opener.h"

namespace zentrip {

class SdlUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace zentrip
