// The analytics service the trackers report to: initialise, an anonymous user profile, registration and
// custom events with a map of values. Implementations: platform/desktop/ (JSON lines in the data folder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zentrip {

enum class AnalyticsProfileType { Anonymous };

struct AnalyticsProfile {
  std::string name;
  AnalyticsProfileType type = AnalyticsProfileType::Anonymous;
};

using AnalyticsValue = std::variant<std::string, int32_t>;
// In the order the reporter gives them.
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  virtual void initialise(std::string_view app_id, std::string_view channel_id, std::string_view custom) = 0;
  virtual AnalyticsProfile create_profile() = 0;
  virtual void register_user(std::string_view user_id, const AnalyticsProfile& profile, std::string_view custom) = 0;
  virtual void send_event(std::string_view name, const AnalyticsValues& values) = 0;
};

}  // namespace zentrip
