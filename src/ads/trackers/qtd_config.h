// The analytics adapter's configuration "TDConf.json": the service's app id and channel id.
// The ids are keys of the service: they never appear in a log line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace zentrip::ads {

inline constexpr std::string_view kTDConfFile = "TDConf.json";

struct QTDConfigRecord {
  std::optional<std::string> AnalyticsAppID;  // none: unset
  std::optional<std::string> AnalyticsChannelID;
};

class QTDConfig {
 public:
  void ReadConfig(std::string_view json, const Log& log) { Config = Load(json, log); }
  // "Load QConfigFile... ok" once the text parsed as the record, else "Load QConfigFile... failed" and a
  // record whose two ids are unset.
  static QTDConfigRecord Load(std::string_view json, const Log& log);

  QTDConfigRecord Config;
};

}  // namespace zentrip::ads
