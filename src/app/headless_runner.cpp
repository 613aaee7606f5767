// The headless runner: fixed frame time, scripted or replayed input, the trace, screenshots and the
// bench mode's frame costs. The same game as the window, with quiet back ends.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/bench_stats.h"
#include "app/script_runner.h"
#include "app/session.h"
#include "platform/sdl/sdl_offscreen.h"

namespace zentrip::app {

namespace {

// Drives the game with no window, frame by frame, until the frame budget is spent or something
// asks to quit. Each frame takes input from the replay, then the script, then the autoplay bot,
// advances the app, and builds a draw list only if the bench, a screenshot or a frame dump wants
// one. The script also listens to the trace, so what the game reports in one frame can schedule
// input for a later one. A replay's length outranks --frames, which outranks --seconds; with none
// of them the run lasts 10 seconds, or up to 3600 with a script.
uint64_t frame_budget(const Options& o, const ReplayReader* replay) {
  if (replay) return replay->frames().size();
  if (o.frames) return *o.frames;
  const double seconds = o.seconds ? *o.seconds : (o.script.empty() ? 10.0 : 3600.0);
  // Rounds a part frame up: at dt 0.25, 10 s is 40 frames and 0.3 s is 2. The 1e-9 keeps a
  // quotient a hair above a whole number from adding a frame.
  return static_cast<uint64_t>(std::ceil(seconds / static_cast<double>(o.dt) - 1e-9));
}

}  // namespace

int run_headless(Session& session) {
  std::string error;
  int code = session.prepare(error);
  if (code != 0) return report_failure(code, error);
  Options& o = session.options();
  std::unique_ptr<ScriptRunner> script;
  if (!o.script.empty()) {
    script = load_script(o.script, o.dt, error);
    if (!script) {
      std::fprintf(stderr, "zentrip: %s\n", error.c_str());
      return 2;
    }
  }
  GameApp& app = session.app();
  if (script) {
    session.set_trace_listener(
        [&script, &app](const std::string& line) { script->observe(line, app.engine().clocks().unscaled_time); });
  }
  code = session.start(o.screen, error);
  if (code != 0) return report_failure(code, error);
  Engine& engine = app.engine();
  Autoplay bot;
  FrameCosts logic;
  FrameCosts with_draw;
  DrawList frame_list;
  std::unique_ptr<SdlOffscreen> offscreen;
  const uint64_t budget = frame_budget(o, session.replay());
  const auto paced_from = std::chrono::steady_clock::now();
  for (uint64_t f = 1; f <= budget; ++f) {
    if (o.realtime) {
      // A real server answers in real time: each frame waits for its own moment.
      std::this_thread::sleep_until(
          paced_from + std::chrono::duration<double>(static_cast<double>(f - 1) * static_cast<double>(o.dt)));
    }
    InputSnapshot& in = engine.input();
    std::array<bool, kKeyCount> held_before{};
    for (std::size_t k = 0; k < kKeyCount; ++k) held_before[k] = in.held(static_cast<Key>(k));
    in.begin_frame();
    float dt = o.dt;
    int64_t wall = session.epoch_ms() + static_cast<int64_t>(std::llround(engine.clocks().unscaled_time * 1000.0));
    if (session.replay()) {
      const ReplayFrame& rf = session.replay()->frames()[f - 1];
      apply_frame(rf, in);
      dt = rf.dt;
      wall = rf.wall_ms;
    }
    if (script) {
      script->set_base_wall(wall);
      if (!script->before_frame(f, engine, app.game(), error)) {
        std::fprintf(stderr, "zentrip: %s: %s\n", o.script.c_str(), error.c_str());
        return 2;
      }
      wall += script->wall_shift_ms();
    }
    if (o.autoplay) bot.steer(engine, app.game().main(), in);
    if (ReplayWriter* rec = session.recorder()) {
      ReplayFrame rf;
      rf.dt = dt;
      rf.wall_ms = wall;
      capture_frame(in, held_before, rf);
      rec->frame(rf);
    }
    const auto t0 = std::chrono::steady_clock::now();
    app.frame(dt, wall);
    const auto t1 = std::chrono::steady_clock::now();
    const auto wanted = [f](const std::vector<Screenshot>& list) {
      return std::any_of(list.begin(), list.end(), [f](const Screenshot& s) { return s.frame == f; });
    };
    DesktopShare* share = app.share();
    const bool share_shot = share != nullptr && share->capture_pending();
    if (o.bench || share_shot || wanted(o.screenshots) || wanted(o.frame_dumps)) engine.render(o.screen, frame_list);
    if (o.bench) {
      const auto t2 = std::chrono::steady_clock::now();
      logic.add(std::chrono::duration<double, std::micro>(t1 - t0).count());
      with_draw.add(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    // The frame's spare time, outside what the bench measures as a frame, as in the window's loop.
    app.idle();
    dump_frames(o.frame_dumps, f, frame_list);
    if (share_shot) {
      // A share's screenshot is written by the headless renderer too, so the share completes here.
      if (!offscreen) offscreen = std::make_unique<SdlOffscreen>(app.resources(), session.log());
      engine.trace().set_muted(true);
      share->after_render([&](const std::string& path) { return offscreen->save_png(frame_list, path); });
      engine.trace().set_muted(false);
    }
    for (const Screenshot& s : o.screenshots) {
      if (s.frame != f) continue;
      if (!offscreen) offscreen = std::make_unique<SdlOffscreen>(app.resources(), session.log());
      engine.trace().set_muted(true);
      const bool ok = offscreen->save_png(frame_list, s.file);
      engine.trace().set_muted(false);
      engine.trace().emit(TraceEvent("screenshot").add("frame", f).add("ok", ok));
      if (ok) std::printf("screenshot: %s\n", s.file.c_str());
    }
    if (in.window().quit || (script && script->quit_requested()) || app.quit_requested()) {
      engine.trace().emit(TraceEvent("quit"));
      break;
    }
  }
  // The end of the run is a normal quit, whether the script quit or the time ran out.
  app.quit();
  session.write_end();
  if (o.bench) {
    logic.print("round_logic");
    with_draw.print("logic_and_draw_list");
  }
  return 0;
}

}  // namespace zentrip::app
