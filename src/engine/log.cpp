// The engine's log: level filtering and hand-off to the app's sink.
#include "engine/log.h"

namespace zentrip {

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) const {
  if (sink_) sink_(level, text);
}

void Log::info(std::string_view text) const { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) const { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) const { write(LogLevel::Error, text); }

}  // namespace zentrip
