// Server texts replace the built-in ones for the rest of the run.
#include "compliance/common_config.h"

#include <array>
#include <utility>

namespace zentrip::aak {

// Copies each known server text over its built-in one: a key absent from the map leaves its text
// as it was, an empty value still overwrites, and keys outside the list are ignored.
void CommonConfig::updateFromMaps(const MessageTable& map) {
  const std::array<std::pair<const char*, std::string*>, 8> fields = {{
      {"mentionMessage", &mentionMessage_},
      {"unidentifyMessage", &unidentifyMessage_},
      {"strictLoginMessage", &strictLoginMessage_},
      {"denyLoginMessage", &denyLoginMessage_},
      {"strictRemainMessage", &strictRemainMessage_},
      {"strictLimitMessage", &strictLimitMessage_},
      {"mentionTitle", &mentionTitle_},
      {"mentionTitle2", &mentionTitle2_},
  }};
  for (const auto& [key, field] : fields) {
    if (const auto it = map.find(key); it != map.end()) *field = it->second;
  }
}

}  // namespace zentrip::aak
