// The desktop loop: a real window, measured frame times, keyboard, mouse and controller; optional
// recording of a replay and the same trace as the headless runner.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "app/autoplay.h"
#include "app/bench_stats.h"
#include "app/face_warmup.h"
#include "app/script_runner.h"
#include "app/session.h"
#include "engine/scene_graph.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_video.h"

namespace zentrip::app {

namespace {
int64_t wall_clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int run_desktop(Session& session) {
  const double cpu_at_main = process_cpu_ms();
  const auto main_start = std::chrono::steady_clock::now();
  std::string error;
  int code = session.prepare(error);
  if (code != 0) {
    // Started from a desktop menu there is no terminal to read stderr in.
    show_error_box("Zentrip cannot start", error);
    return report_failure(code, error);
  }
  Options& o = session.options();
  GameApp& app = session.app();
  // A script drives a window as it does the headless runner, by time since start: a screen to look
  // at or to measure, opened the way a player opens it.
  std::unique_ptr<ScriptRunner> script;
  if (!o.script.empty()) {
    script = load_script(o.script, o.dt, error);
    if (!script) return report_failure(2, error);
    session.set_trace_listener(
        [&script, &app](const std::string& line) { script->observe(line, app.engine().clocks().unscaled_time); });
  }
  StartMarks& marks = app.start_marks();
  SdlVideo video(session.log());
  video.set_start_marks(&marks);
  VideoConfig config;
  config.size = o.screen;
  config.renderer = o.renderer;
  config.vsync = !o.bench;  // the bench measures what a frame costs, not the display's rate
  if (!video.open(config, app.resources())) {
    std::fprintf(stderr, "zentrip: cannot open a window (no display?); try: zentrip --headless --autoplay\n");
    return 4;
  }
  if (o.fullscreen) video.toggle_fullscreen();
  // Vibration: a controller rumble, or the system cue when no controller can rumble.
  std::optional<SdlHaptics> haptics;
  if (video.input()) {
    haptics.emplace(*video.input(), app.audio());
    app.route_haptics(&*haptics);
  }
  marks.mark("haptics");
  code = session.start(video.output_size(), error);
  if (code != 0) return report_failure(code, error);
  Engine& engine = app.engine();
  FaceWarmup warmup(engine);
  Autoplay bot;
  DrawList frame_list;
  FrameCosts costs;
  uint64_t frames_checked = 0;
  uint64_t frames_unlike = 0;
  constexpr double kMemoryReportSeconds = 10.0;
  constexpr uint64_t kTrimEveryFrames = 120;  // 2 s at 60 Hz; 34 us each (median)
  double next_memory_report = kMemoryReportSeconds;
  auto last = std::chrono::steady_clock::now();
  const auto start_wall = wall_clock_ms();
  for (uint64_t f = 1;; ++f) {
    InputSnapshot& in = engine.input();
    std::array<bool, kKeyCount> held_before{};
    for (std::size_t k = 0; k < kKeyCount; ++k) held_before[k] = in.held(static_cast<Key>(k));
    in.begin_frame();
    // Nobody can have pressed anything before the first frame is up: the first poll (the device scan
    // behind it included) waits for the second frame, so the window shows its scene sooner.
    if (f > 1) video.poll(in);
    if (in.went_down(Key::F11)) video.toggle_fullscreen();
    if (script) {
      // The frame a headless run would be at after this much time: lines fire once their time has come.
      const auto at = static_cast<uint64_t>(engine.clocks().unscaled_time / static_cast<double>(o.dt)) + 1;
      script->set_base_wall(o.epoch ? session.epoch_ms() + (wall_clock_ms() - start_wall) : wall_clock_ms());
      if (!script->before_frame(at, engine, app.game(), error)) return report_failure(2, error);
    }
    if (o.autoplay) bot.steer(engine, app.game().main(), in);
    const auto now = std::chrono::steady_clock::now();
    const float measured = std::chrono::duration<float>(now - last).count();
    last = now;
    // The clamped time is what the game and the replay see.
    const float dt = std::min(measured, kMaxFrameTime);
    int64_t wall = o.epoch ? session.epoch_ms() + (wall_clock_ms() - start_wall) : wall_clock_ms();
    if (script) wall += script->wall_shift_ms();
    if (ReplayWriter* rec = session.recorder()) {
      ReplayFrame rf;
      rf.dt = dt;
      rf.wall_ms = wall;
      capture_frame(in, held_before, rf);
      rec->frame(rf);
    }
    const auto t0 = std::chrono::steady_clock::now();
    marks.mark("input");
    app.frame(dt, wall);
    marks.mark("game frame");
    // Text input (and the input method's window by the field) only while a field is being edited.
    video.set_text_input(engine.text_editing().wants_text_input(), engine.text_editing().rect(engine.view()));
    engine.render(video.output_size(), frame_list);
    marks.mark("draw list");
    // What the back end logs while drawing is not game state: it stays out of the trace.
    engine.trace().set_muted(true);
    video.present(frame_list);
    if (o.check_paint) {
      const int64_t unlike = video.pixels_unlike_window(frame_list);
      if (unlike != 0) {
        ++frames_unlike;
        if (frames_unlike <= 5)
          std::printf("check-paint: frame %llu: %lld pixels unlike the whole frame\n",
                      static_cast<unsigned long long>(f), static_cast<long long>(unlike));
      }
      ++frames_checked;
    }
    if (DesktopShare* share = app.share())
      share->after_render([&](const std::string& path) { return video.save_png(frame_list, path); });
    for (const Screenshot& s : o.screenshots) {
      if (s.frame == f && video.save_png(frame_list, s.file)) std::printf("screenshot: %s\n", s.file.c_str());
    }
    engine.trace().set_muted(false);
    if (o.bench) {
      if (engine.clocks().unscaled_time >= o.bench_from) {
        costs.add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      }
      if (f == 1) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - main_start).count();
        std::printf("first_frame_ms=%.1f rss_kb=%ld renderer=%s\n", ms_since_process_start(cpu_at_main, ms),
                    peak_rss_kb(), video.renderer_name().c_str());
        std::printf("resident at first frame: %s\n", video.resident_report().c_str());
        std::printf("%s", marks.report(main_start, cpu_at_main).c_str());
        std::printf("%s", smaps_report().c_str());
      }
    }
    marks.finish();
    if (o.bench && engine.clocks().unscaled_time >= next_memory_report) {
      // Memory as the run goes on: it should level off once the painter's caches are full.
      std::printf("memory at %.0f s: %s %s\n", next_memory_report, memory_report().c_str(),
                  video.resident_report().c_str());
      std::fflush(stdout);
      next_memory_report += kMemoryReportSeconds;
    }
    if (f == 1) {
      // Probing the sound device and the controllers takes a while: the player sees the first frame first.
      app.audio().open_device();
      video.start_controllers();
    }
    // After present: the frame is on screen, what is left of its time goes to housekeeping.
    app.idle();
    // The faces a screen's text needs open while it idles, before the frame that draws it: the first
    // screen's at the first idle, a panel's once it is shown (the language panel, in every script,
    // slides in from off screen), so a script no shown text uses costs no memory. What the back end
    // logs is not game state.
    if (const auto texts = warmup.take(); !texts.empty()) {
      const int opened_before = video.fonts_opened();
      const auto open_start = std::chrono::steady_clock::now();
      engine.trace().set_muted(true);
      for (const auto& [lang, text] : texts) video.open_faces_for(text, lang);
      engine.trace().set_muted(false);
      if (o.bench && video.fonts_opened() > opened_before) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - open_start).count();
        std::printf("fonts opened after frame %llu: %d in %.2f ms\n", static_cast<unsigned long long>(f),
                    video.fonts_opened() - opened_before, ms);
      }
    }
    if (f % kTrimEveryFrames == 0) {
      // The painter's caches churn through textures of every size; the pages their freed blocks leave
      // inside the heap go back to the system, or the heap only ever grows by its fragmentation.
      malloc_trim(0);
    }
    dump_frames(o.frame_dumps, f, frame_list);
    const bool out_of_time = (o.frames && f >= *o.frames) || (o.seconds && engine.clocks().unscaled_time >= *o.seconds);
    if (!o.bench && !config.vsync && engine.target_frame_rate() > 0) {
      // Without vsync the game's frame-rate request caps the loop.
      const auto frame_end = t0 + std::chrono::microseconds(1000000 / engine.target_frame_rate());
      std::this_thread::sleep_until(frame_end);
    }
    const bool quit = in.window().quit || app.quit_requested();
    if (quit) engine.trace().emit(TraceEvent("quit"));
    if (quit || out_of_time) break;
  }
  app.route_haptics(nullptr);
  app.quit();
  session.write_end();
  if (o.check_paint) {
    std::printf("check-paint: %llu frames, %llu unlike\n", static_cast<unsigned long long>(frames_checked),
                static_cast<unsigned long long>(frames_unlike));
    if (frames_unlike > 0) return 1;
  }
  if (o.bench) {
    costs.print("window_frame");
    std::printf("window_upload_share=%.3f\n", video.upload_share());
    std::printf("peak_rss_kb=%ld\n", peak_rss_kb());
    std::printf("resident at the end: %s\n", video.resident_report().c_str());
    if (SdlAudio* mixer = app.mixer(); mixer != nullptr && mixer->active()) {
      const SdlAudio::Latency l = mixer->cue_latency();
      std::printf("cue_latency: cues=%d mean_ms=%.2f max_ms=%.2f buffer_frames=%d at %d Hz\n", l.samples, l.mean_ms,
                  l.max_ms, SdlAudio::kBufferFrames, SdlAudio::kFrequency);
    }
  }
  return 0;
}

}  // namespace zentrip::app
