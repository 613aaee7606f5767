// Building and showing a page of the stage list (30 buttons made from their templates, set up from the
// saves, one frame run and drawn headless), beside a page of the character screen and a menu frame.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "bench_support.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/game_context.h"

namespace zentrip::bench {
namespace {

constexpr SizeI kScreen{1280, 720};
constexpr float kDt = 1.0f / 120.0f;

// A returning player on the full menu with half of page 0 cleared, the game started and settled.
struct Game {
  Log log;
  BenchDir dir{"zentrip_stage_bench"};
  std::unique_ptr<app::GameApp> app;
  DrawList list;
  int64_t wall = 0;

  bool open(benchmark::State& state) {
    const char* pak = std::getenv("ZENTRIP_PAK");
    if (pak == nullptr) {
      state.SkipWithError("set ZENTRIP_PAK to the package to measure");
      return false;
    }
    app::Options o;
    o.headless = true;
    o.sets = {"tyuuto=999", "HiScorePP=1"};
    for (int id = 1; id <= 12; ++id) o.sets.push_back("int:kuri" + std::to_string(id) + "=1");
    app = std::make_unique<app::GameApp>(o, log);
    std::string error;
    if (!app->open(pak, dir.path(), error) || !app->apply_sets(error) || !app->start(kScreen, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    run(240);  // past the intro, whose stop flag holds the menu's entries
    return true;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  void frame() {
    wall += 8;
    app->frame(kDt, wall);
  }
  void draw() { app->engine().render(kScreen, list); }
};

void BM_StageListPage(benchmark::State& state) {
  Game g;
  if (!g.open(state)) return;
  stage::StageScreen& s = g.app->game().stage();
  s.seisei2(0);
  g.run(120);
  Samples samples;
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % 6;
    const auto start = Clock::now();
    s.potiButton(page);
    g.frame();
    g.draw();
    samples.time(start, state);
  }
  samples.report(state);
}
BENCHMARK(BM_StageListPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CharacterScreenPage(benchmark::State& state) {
  Game g;
  if (!g.open(state)) return;
  collection::CharacterScreen& k = g.app->game().kyara();
  k.open();
  g.run(120);
  Samples samples;
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % 7;
    const auto start = Clock::now();
    k.kate(page);
    g.frame();
    g.draw();
    samples.time(start, state);
  }
  samples.report(state);
}
BENCHMARK(BM_CharacterScreenPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
  Game g;
  if (!g.open(state)) return;
  Samples samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    g.frame();
    g.draw();
    samples.time(start, state);
  }
  samples.report(state);
}
BENCHMARK(BM_MenuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip::bench
