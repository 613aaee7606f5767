// What every run shares: the data directory, the game, the trace file, the log sink and the replay
// of the start state. The desktop loop and the headless runner differ only in where input and time
// come from and where frames go.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/replay.h"

namespace zentrip::app {

class Session {
 public:
  Session(Options options, std::string argv0);
  ~Session();

  // Data directory, fixture, replay start state, package, store, --set. Exit code on failure, else 0.
  int prepare(std::string& error);
  // The trace's first line and the game screen's start. Exit code on failure, else 0.
  int start(SizeI screen, std::string& error);
  void write_end();

  Options& options() { return options_; }
  GameApp& app() { return *app_; }
  const Log& log() const { return log_; }
  ReplayReader* replay() { return replay_.get(); }
  ReplayWriter* recorder() { return recorder_.get(); }
  int64_t epoch_ms() const { return epoch_ms_; }
  // Every trace line also goes here (the script's `after` lines listen).
  void set_trace_listener(std::function<void(const std::string&)> f) { listener_ = std::move(f); }
  // Store entries as the run found them, for a replay's header.
  std::vector<StoredEntry> stored_entries();

 private:
  void write_line(std::string_view line);
  std::string traced(std::string_view text) const;

  Options options_;
  std::string argv0_;
  Log log_;
  std::unique_ptr<DataDir> data_;
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<ReplayReader> replay_;
  std::unique_ptr<ReplayWriter> recorder_;
  std::ofstream trace_;
  std::function<void(const std::string&)> listener_;
  int64_t epoch_ms_ = 0;
  std::string package_path_;
  std::vector<std::pair<LogLevel, std::string>> early_logs_;
  SizeI screen_;
};

// Another copy of the game holds the data folder.
inline constexpr int kExitDataInUse = 5;

// Prints the failure and passes its exit code on.
int report_failure(int code, const std::string& error);

int run_headless(Session& session);
int run_desktop(Session& session);

}  // namespace zentrip::app
