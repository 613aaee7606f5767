// Shared set-up and tear-down of a run.
#include "app/session.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "engine/trace_events.h"
#include "round/round_fields.h"

#ifndef ZENTRIP_VERSION
// Used when the build passes no version of its own; it ends up as game_version in the header of a
// recorded replay.
#define ZENTRIP_VERSION "0.0.0"
#endif

namespace zentrip::app {

namespace {
// The name goes into the trace's start line and the replay header, and prepare turns the header's
// text back into a kind with parse_platform_kind. The return after the switch covers a value
// outside the enum.
const char* platform_name(PlatformKind k) {
  switch (k) {
    case PlatformKind::Android:
      return "android";
    case PlatformKind::Ios:
      return "ios";
    case PlatformKind::Desktop:
      return "desktop";
  }
  return "desktop";
}
}  // namespace

// Only stores its arguments. app_ stays null until prepare builds the game, so app() must not be
// called before then.
Session::Session(Options options, std::string argv0) : options_(std::move(options)), argv0_(std::move(argv0)) {}

Session::~Session() {
  // Tear-down (cancelled delayed calls, a last save) is not part of the run: its lines never reach the
  // trace, whose listener may already be gone with the loop that set it.
  if (app_ && app_->engine_ready()) app_->engine().trace().set_writer({});
  listener_ = nullptr;
  // reset empties the pointer before it destroys the game, so a line logged during tear-down goes
  // to early_logs_. That member is declared after app_ and would already be gone if app_ were left
  // to its own destruction.
  app_.reset();
}

// File and listener are independent: a script can listen to a run that writes no trace file.
void Session::write_line(std::string_view line) {
  if (trace_.is_open()) {
    trace_ << line << '\n';
  }
  if (listener_) listener_(std::string(line));
}

std::string Session::traced(std::string_view text) const {
  // Traces never hold absolute paths: the data directory and the package read as names.
  std::string line(text);
  // The data directory goes first, so a package inside it reads through it: with data in /d, the
  // package /d/p.pak becomes "<data>/p.pak", and the second pass finds nothing left to replace.
  const std::pair<std::string, const char*> subs[] = {{data_ ? data_->path() : std::string(), "<data>"},
                                                      {package_path_, "<package>"}};
  for (const auto& [from, to] : subs) {
    // Either path is empty until prepare has set it. An empty text matches at every position, so
    // the loop below would grow the line without end.
    if (from.empty()) continue;
    // Searching on after what was put in: a short path may occur inside "<data>" itself.
    const std::size_t put = std::char_traits<char>::length(to);
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + put))
      line.replace(at, from.size(), to);
  }
  return line;
}

std::vector<StoredEntry> Session::stored_entries() {
  std::vector<StoredEntry> out;
  for (const KvEntry& e : app_->store().list_entries()) out.push_back({e.key, e.is_int, e.ival, e.sval});
  return out;
}

// The order matters: a replay's header overwrites the options first, because the data directory
// and the game are built from them. Code 2 stands for a bad option or file, 3 for a package or
// store that does not open.
int Session::prepare(std::string& error) {
  if (!options_.replay.empty()) {
    replay_ = std::make_unique<ReplayReader>();
    if (!replay_->open(options_.replay, error)) return 2;
    const ReplayHeader& h = replay_->header();
    options_.seed = h.seed;
    // A run that was not headless records a dt of 0, which is no usable step, so the step from the
    // options stays.
    if (h.dt > 0.0f) options_.dt = h.dt;
    options_.screen = h.screen;
    options_.lang = h.lang;
    if (const auto k = parse_platform_kind(h.platform)) options_.platform = *k;
    // Whole seconds are kept: 12345 ms becomes 12 here and 12000 in epoch_ms_ below.
    options_.epoch = h.epoch_ms / 1000;
    options_.offline = !h.online;
  }
  data_ = std::make_unique<DataDir>(options_.data_dir, options_.headless, error);
  // Tested before the error text, so that a folder in use gets its own exit code instead of the
  // general 2.
  if (data_->in_use()) return kExitDataInUse;
  if (!error.empty()) return 2;
  if (!options_.fixture.empty() && !data_->copy_fixture(options_.fixture, error)) return 2;

  // The console shows warnings and errors, and info lines while the debug log is on; the trace gets
  // every line.
  log_.set_sink([this](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info || log_.debug_output())
      std::fprintf(stderr, "[%s] %.*s\n", log_level_name(level).data(), static_cast<int>(text.size()), text.data());
    if (app_ && app_->engine_ready()) {
      app_->engine().trace().emit(TraceEvent("log").add("level", log_level_name(level)).add("text", traced(text)));
    } else {
      // Before the trace starts (the package and the store open first): kept for its first lines.
      early_logs_.emplace_back(level, traced(text));
    }
  });

  if (!options_.trace.empty()) {
    trace_.open(options_.trace, std::ios::binary | std::ios::trunc);
    if (!trace_) {
      error = "cannot write the trace " + options_.trace;
      return 2;
    }
  }
  app_ = std::make_unique<GameApp>(options_, log_);
  const std::string package = find_package(options_.package, argv0_);
  // Set before open, so that lines logged while the package opens already have its path replaced.
  package_path_ = package;
  if (!app_->open(package, data_->path(), error)) return 3;
  if (replay_) {
    // Written over what the store loaded from disk, and before apply_sets, so a --set value wins
    // over the replay's.
    for (const StoredEntry& e : replay_->header().store) {
      if (e.is_int)
        app_->store().set_int(e.key, static_cast<int32_t>(e.ival));
      else
        app_->store().set_string(e.key, e.sval);
    }
  }
  if (!app_->apply_sets(error)) return 2;
  epoch_ms_ = options_.epoch ? *options_.epoch * 1000 : 0;
  return 0;
}

int Session::start(SizeI screen, std::string& error) {
  screen_ = screen;
  Trace& trace = app_->engine().trace();
  // The writer is chosen once, here: without a trace file, a listener set after this call would
  // hear nothing.
  if (trace_.is_open() || listener_) trace.set_writer([this](std::string_view line) { write_line(line); });
  const float dt_field = options_.headless ? options_.dt : 0.0f;
  // A replay repeats the dt of its header, even a 0, so this field equals that of the recorded
  // run.
  trace.emit_bare(TraceEvent("start")
                      .add("v", 1)
                      .add("seed", options_.seed)
                      .add("dt", replay_ ? replay_->header().dt : dt_field)
                      .add("screen", std::to_string(screen.w) + "x" + std::to_string(screen.h))
                      .add("platform", platform_name(options_.platform)));
  for (const auto& [level, text] : early_logs_) {
    trace.emit(TraceEvent("log").add("level", log_level_name(level)).add("text", text));
  }
  early_logs_.clear();
  // The header is taken before the game starts below, so it holds the store as it was before the
  // first screen could change it.
  if (!options_.record.empty()) {
    ReplayHeader h;
    h.game_version = ZENTRIP_VERSION;
    h.seed = options_.seed;
    h.dt = dt_field;
    h.screen = screen;
    h.platform = platform_name(options_.platform);
    h.lang = app_->system_language();
    h.epoch_ms = epoch_ms_;
    h.online = app_->network().connected();
    h.store = stored_entries();
    recorder_ = std::make_unique<ReplayWriter>();
    if (!recorder_->open(options_.record, h)) {
      error = "cannot write the replay " + options_.record;
      return 2;
    }
  }
  if (!app_->start(screen, error)) return 3;
  return 0;
}

int report_failure(int code, const std::string& error) {
  std::fprintf(stderr, "zentrip: %s\n", error.c_str());
  return code;
}

// The table of round fields decides what the end line carries: only those marked end_line go in,
// in table order. Each is a pointer to a member whose type varies, so the visit lets add pick the
// overload for that type.
void Session::write_end() {
  const round::Round& m = app_->game().main();
  const Clocks& c = app_->engine().clocks();
  TraceEvent end("end");
  end.add("frames", c.frame);
  for (const round::RoundField& f : round::round_fields()) {
    if (!f.end_line) continue;
    std::visit([&](auto member) { end.add(f.name, m.*member); }, f.member);
  }
  end.add("px", m.player_x()).add("time_scale", app_->engine().time_scale());
  app_->engine().trace().emit_bare(std::move(end));
  trace_.flush();
  // The end line is the last one.
  app_->engine().trace().set_writer({});
}

}  // namespace zentrip::app
