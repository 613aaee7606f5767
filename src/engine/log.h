// The engine's log: three levels, one sink set by the app (console, trace or both).
// No global instance: every subsystem is handed the Log of its app context.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zentrip {

enum class LogLevel { Info, Warning, Error };

std::string_view log_level_name(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log() = default;
  explicit Log(Sink sink) : sink_(std::move(sink)) {}

  void set_sink(Sink sink) { sink_ = std::move(sink); }
  // The framework's LogON switch: whether info lines also reach the console. Every line still reaches
  // the sink, so the trace never depends on it.
  void set_debug_output(bool on) { debug_output_ = on; }
  bool debug_output() const { return debug_output_; }

  void info(std::string_view text) const;
  void warning(std::string_view text) const;
  void error(std::string_view text) const;
  void write(LogLevel level, std::string_view text) const;

 private:
  Sink sink_;
  bool debug_output_ = false;
};

}  // namespace zentrip
