// The desktop's analytics service: every report appended as one JSON object per line to
// "analytics.jsonl" in the data folder. The service's ids are recorded only as set or unset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "platform/analytics.h"

namespace zentrip {

class JsonlAnalytics final : public AnalyticsService {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  JsonlAnalytics(std::string data_dir, const Log& log);

  void initialise(std::string_view app_id, std::string_view channel_id, std::string_view custom) override;
  AnalyticsProfile create_profile() override { return AnalyticsProfile{}; }
  void register_user(std::string_view user_id, const AnalyticsProfile& profile, std::string_view custom) override;
  void send_event(std::string_view name, const AnalyticsValues& values) override;

  const std::string& path() const { return path_; }

 private:
  // A line reaches the file whole or not at all: a short write is cut back off.
  void append(const std::string& line);

  std::string path_;
  const Log& log_;
};

}  // namespace zentrip
