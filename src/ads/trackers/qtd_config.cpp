// Loading the adapter's configuration. The failure lines name the problem, never the text, since the
// text holds the service's ids.
#include "ads/trackers/qtd_config.h"

#include <optional>

#include "framework/device/json_text.h"

namespace zentrip::ads {
namespace {

// A member that is present must be a string; an absent one stays unset.
bool read_member(const nlohmann::json& object, const char* name, std::optional<std::string>& out) {
  const auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Why the text is not the record, or empty when it parsed.
std::string parse_record(std::string_view json, QTDConfigRecord& record) {
  if (json.find('{') == std::string_view::npos || json.find('}') == std::string_view::npos) return "no braces";
  const JsonText parsed = ParseJsonText(json);
  if (!parsed.value) return "not JSON";
  if (!parsed.value->is_object()) return "not a JSON object";
  if (!read_member(*parsed.value, "AnalyticsAppID", record.AnalyticsAppID)) return "AnalyticsAppID is not a string";
  if (!read_member(*parsed.value, "AnalyticsChannelID", record.AnalyticsChannelID)) {
    return "AnalyticsChannelID is not a string";
  }
  return {};
}

}  // namespace

QTDConfigRecord QTDConfig::Load(std::string_view json, const Log& log) {
  QTDConfigRecord record;
  const std::string why = parse_record(json, record);
  if (!why.empty()) {
    log.warning("Load QConfigFile... failed");
    log.warning("[LumakitTrackerTD] TDConf.json: " + why);
    return QTDConfigRecord{};
  }
  log.info("Load QConfigFile... ok");
  return record;
}

}  // namespace zentrip::ads
