// Reading the ad configuration asset and its id table.
#include "ads/scriptable_lkad_config.h"

#include <nlohmann/json.hpp>

namespace zentrip::ads {

namespace {
using nlohmann::json;

// Turns two packaged JSON objects into the platform choices and the id table. Both loaders go
// through read_json, which returns nullopt for an absent resource and, with an error line, for
// text that is not an object. The platform fields are taken one by one, while the id table is
// swapped in whole. Values from LayOver go into that same table, so they have to be laid over
// after LoadConfigureJson, which would discard them.
std::optional<json> read_json(ResourceSource& resources, std::string_view path, const Log& log, bool& present) {
  const auto bytes = resources.read(path);
  present = bytes.has_value();
  if (!bytes) return std::nullopt;
  const auto* begin = reinterpret_cast<const char*>(bytes->data());
  // The final false turns exceptions off: bad or empty text gives a discarded value, tested below.
  json doc = json::parse(begin, begin + bytes->size(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.error("[LumakitAdMgr] " + std::string(path) + " is not a JSON object");
    return std::nullopt;
  }
  return doc;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only; other bytes, such as those of UTF-8 letters, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

std::optional<ScriptableLKADConfig> ScriptableLKADConfig::Load(ResourceSource& resources, const Log& log) {
  bool present = false;
  const auto doc = read_json(resources, kConfigAsset, log, present);
  if (!doc) return std::nullopt;
  ScriptableLKADConfig c;
  // A field of the wrong type keeps its default and says so; the others still apply.
  const auto field = [&](const char* name, int& out) {
    const auto it = doc->find(name);
    if (it == doc->end()) return;
    // A number written as 1.0 or a quoted "1" does not count as an integer here.
    if (it->is_number_integer()) {
      out = it->get<int>();
    } else {
      log.warning(std::string("[LumakitAdMgr] LKAdConfigData.") + name + " is not an integer; it keeps " +
                  std::to_string(out));
    }
  };
  field("AndroidBannerPlatform", c.AndroidBannerPlatform);
  field("AndroidInstPlatform", c.AndroidInstPlatform);
  field("AndroidVideoPlatform", c.AndroidVideoPlatform);
  field("IOSBannerPlatform", c.IOSBannerPlatform);
  field("IOSInstPlatform", c.IOSInstPlatform);
  field("IOSVideoAdPlatform", c.IOSVideoAdPlatform);
  return c;
}

void ScriptableLKADConfig::LoadConfigureJson(ResourceSource& resources, const Log& log,
                                             const std::function<void()>& init_streaming_assets) {
  if (init_streaming_assets) init_streaming_assets();
  bool present = false;
  const auto doc = read_json(resources, kIdTableResource, log, present);
  if (!doc) return;
  std::map<std::string, std::string> table;
  for (const auto& [key, value] : doc->items()) {
    if (!value.is_string()) {
      // All or nothing: half a table would mix two builds' ids.
      log.error("[LumakitAdMgr] " + std::string(kIdTableResource) + ": \"" + key +
                "\" is not a string; the id table is left as it was");
      return;
    }
    table[key] = value.get<std::string>();
  }
  // Reached only when each value was a string. An empty object therefore clears the table, while a
  // failed read leaves the old one.
  AdConfigureIDs = std::move(table);
}

// Scans the whole map because its order is case-sensitive and find would miss other spellings. If
// two keys differ only in case, the one with the earlier capital wins: "LKAD.appid" sorts before
// "lkad.appid".
std::optional<std::string> ScriptableLKADConfig::GetAdConfigureID(std::string_view key) const {
  for (const auto& [k, v] : AdConfigureIDs) {
    if (equal_ignoring_case(k, key)) return v;
  }
  return std::nullopt;
}

void ScriptableLKADConfig::LayOver(const std::map<std::string, std::string>& ids) {
  // Keys match exactly here, unlike in the lookup: another spelling adds a second entry instead of
  // replacing the first.
  for (const auto& [k, v] : ids) AdConfigureIDs[k] = v;
}

}  // namespace zentrip::ads
