// Appending report lines with O_APPEND to a file only the user may read; a full disk leaves the file as
// it was and logs a warning.
#include "platform/desktop/jsonl_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;

std::string dump_line(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

std::string_view profile_type_name(AnalyticsProfileType type) {
  switch (type) {
    case AnalyticsProfileType::Anonymous:
      return "anonymous";
  }
  return "anonymous";
}

}  // namespace

JsonlAnalytics::JsonlAnalytics(std::string data_dir, const Log& log)
    : path_(data_dir.empty() ? std::string(kFileName) : std::move(data_dir) + "/" + std::string(kFileName)),
      log_(log) {}

void JsonlAnalytics::initialise(std::string_view app_id, std::string_view channel_id, std::string_view custom) {
  // The ids are the service's keys: whether they are there is all a local file needs to show.
  if (app_id.empty()) log_.warning("[analytics] initialised without an app id");
  append(dump_line(Json{{"op", "initialise"},
                        {"app_id_set", !app_id.empty()},
                        {"channel_id_set", !channel_id.empty()},
                        {"custom", custom}}));
}

void JsonlAnalytics::register_user(std::string_view user_id, const AnalyticsProfile& profile, std::string_view custom) {
  append(dump_line(Json{{"op", "register"},
                        {"user", user_id},
                        {"profile", Json{{"name", profile.name}, {"type", profile_type_name(profile.type)}}},
                        {"custom", custom}}));
}

void JsonlAnalytics::send_event(std::string_view name, const AnalyticsValues& values) {
  Json map = Json::object();
  for (const auto& entry : values) {
    std::visit([&map, &entry](const auto& v) { map[entry.first] = v; }, entry.second);
  }
  append(dump_line(Json{{"op", "event"}, {"name", name}, {"values", map}}));
}

void JsonlAnalytics::append(const std::string& line) {
  // Never through a link planted at the name: the reports would land wherever it points.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    log_.warning("[analytics] cannot open " + std::string(kFileName) + ": " + std::strerror(errno));
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log_.warning("[analytics] " + std::string(kFileName) + " is not a regular file: report not recorded");
    ::close(fd);
    return;
  }
  // A file made before the reports were kept private may still be readable by others.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, st.st_mode & S_IRWXU) != 0) {
    log_.warning("[analytics] cannot make " + std::string(kFileName) + " private: " + std::strerror(errno));
  }
  const off_t before = ::lseek(fd, 0, SEEK_END);
  size_t done = 0;
  int error = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (error != 0) {
    // Half a line would break every reader of the file; the report is dropped instead.
    if (done > 0 && before >= 0 && ::ftruncate(fd, before) != 0) {
      log_.warning("[analytics] cannot cut back a partial line: " + std::string(std::strerror(errno)));
    }
    log_.warning("[analytics] report not recorded: " + std::string(std::strerror(error)));
  }
  ::close(fd);
}

}  // namespace zentrip
