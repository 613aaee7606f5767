// Parsing the app configuration: each known member overrides its default only when it is a boolean.
#include "framework/device/game_conf.h"

#include <array>
#include <utility>

#include "framework/device/json_text.h"

namespace zentrip {

std::variant<GameConf, std::string> ParseGameConf(std::string_view text) {
  const JsonText parsed = ParseJsonText(text);
  if (!parsed.value) return parsed.error;
  if (!parsed.value->is_object()) return std::string("not a JSON object");
  GameConf conf;
  // The pointers lead into the local conf, so the loop below writes straight to its fields. A new
  // switch needs a row here and a larger array size.
  const std::array<std::pair<const char*, bool*>, 5> members = {{
      {"ShowVorlixAd", &conf.ShowVorlixAd},
      {"ShowExternalLinks", &conf.ShowExternalLinks},
      {"ShowContact", &conf.ShowContact},
      {"EnableFcm", &conf.EnableFcm},
      {"IsCn", &conf.IsCn},
  }};
  for (const auto& [name, field] : members) {
    const auto it = parsed.value->find(name);
    if (it == parsed.value->end()) continue;
    // No conversion is tried: 1, "true" and null are all refused. Returning here also drops the
    // switches already copied into conf, so one bad member costs the whole object.
    if (!it->is_boolean()) return std::string("\"") + name + "\" is not a boolean";
    *field = it->get<bool>();
  }
  return conf;
}

}  // namespace zentrip
