// Where the Parse Server is and the keys it expects; they come from the settings file, never from logs.
#pragma once

#include <string>

namespace zentrip {

struct ParseConfig {
  // The server's address with its mount path ("https://host/parse"); REST paths are appended to it.
  std::string url;
  std::string app_id;
  std::string client_key;
  // The whole of one store request, a log-in it waited for included.
  double timeout_s = 12.0;
};

}  // namespace zentrip
