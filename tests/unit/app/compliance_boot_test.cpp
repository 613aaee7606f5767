// The kit as the app builds it: the region stand-in on the bridge decides, the canvas shows the first
// registration, the overseas result reaches the root's login callback with a kit event free of tokens.
#include "app/compliance_boot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/null/memory_durable_files.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip::app {
namespace {

struct NoHttp final : Http {
  int sent = 0;
  Id send(HttpRequest, Done) override { return static_cast<Id>(++sent); }
  void cancel(Id) override {}
  void poll() override {}
  std::size_t in_flight() const override { return 0; }
};

struct Boot {
  test::EngineFixture f;
  NoHttp http;
  MemoryDurableFiles files;
  DesktopJavaBridge bridge;
  int quits = 0;
  int logins = 0;
  Boot() {
    for (const char* name : {"aak", "aak_toast"}) {
      std::ifstream in(std::string(ZENTRIP_SOURCE_DATA_DIR) + "/layout/" + name + ".json");
      std::stringstream text;
      text << in.rdbuf();
      f.resources.files[std::string("layout/") + name] = text.str();
    }
  }
  std::unique_ptr<ComplianceBoot> make(const std::string& region, const std::string& locale) {
    auto boot =
        std::make_unique<ComplianceBoot>(f.engine, f.log, http, files, bridge, "/data",
                                         ComplianceSettings{"https://127.0.0.1:1/", "", "", region, {}, false}, locale);
    boot->start([this] { ++quits; }, [this] { ++logins; });
    return boot;
  }
  bool active(const std::string& path) {
    const SceneObject* o = f.engine.scene().get(f.engine.scene().find("AAKCanvas/" + path));
    return o && o->active;
  }
};

TEST(ComplianceBoot, AChinesePlayerWithoutRecordMustRegister) {
  for (const auto& [region, locale] : {std::pair{"CN", "en_US.UTF-8"}, std::pair{"", "zh_CN.UTF-8"}}) {
    SCOPED_TRACE(std::string(region) + "/" + locale);
    Boot b;
    const auto boot = b.make(region, locale);
    EXPECT_TRUE(b.active("m_LayerDialogView/LimitTipDialog"));
    EXPECT_EQ(b.logins, 0);
    EXPECT_TRUE(b.f.engine.ops().dispatch("AAKRoot.limitQuit"));
    EXPECT_EQ(b.quits, 1);
    EXPECT_EQ(b.http.sent, 0);
    const int writes = b.files.completed_writes();
    boot->on_focus(false);
    boot->on_focus(true);
    EXPECT_EQ(b.files.completed_writes(), writes + 2) << "the store is written at each focus change";
  }
}

TEST(ComplianceBoot, APlayerElsewhereLogsInAtOnce) {
  Boot b;
  const auto boot = b.make("", "en_US.UTF-8");
  EXPECT_EQ(b.logins, 1);
  EXPECT_FALSE(b.active("m_LayerDialogView/LimitTipDialog"));
  bool seen = false;
  for (const std::string& l : b.f.lines) {
    if (l.find(R"("ev":"kit","step":"login","result":"ok")") != std::string::npos) seen = true;
    EXPECT_EQ(l.find("0a7c5e9d3b1f48267e0d9c4a5b3f1e82"), std::string::npos) << l;
  }
  EXPECT_TRUE(seen);
}

TEST(ComplianceBoot, TheBootClockRunsForward) {
  const int64_t a = boot_clock_ms();
  const int64_t b = boot_clock_ms();
  EXPECT_GT(a, 0);
  EXPECT_GE(b, a);
}

// The simulated login's server time is that day's 20:58 in China, whose day starts at 16:00 UTC.
TEST(ComplianceBoot, TheSimulatedServerTimeIsThatChinaDaysTwentyFiftyEight) {
  const struct {
    int64_t wall_s;
    int64_t expected;
  } cases[] = {
      {1798761600, 1798808280},  // 2027-01-01 00:00 UTC = 08:00 in China
      {1798819199, 1798808280},  // 15:59:59 UTC = 23:59:59 in China
      {1798819200, 1798894680},  // 16:00 UTC: the next day in China
      {0, 46680},                // the epoch itself: 08:00 in China on 1970-01-01
      {-1, 46680},               // a second before it, still that day in China
  };
  for (const auto& c : cases) EXPECT_EQ(simulated_server_time(c.wall_s * 1000), c.expected) << c.wall_s;
}

// A scene load takes every object but the persistent ones (the kit canvas among them): the kit's
// timers bound to what went are cancelled, and done or cancelled timers are dropped; the rest run on.
TEST(ComplianceBoot, ASceneLoadDropsTheTimersOfTheScreenItTook) {
  Boot b;
  b.f.resources.files["layout/next"] = R"({"mounts": []})";
  b.f.engine.add_scene("next", "layout/next");
  const auto boot = b.make("CN", "en_US.UTF-8");
  SceneGraph& scene = b.f.engine.scene();
  const Handle gone = b.f.object("Board");
  const Handle kept = scene.find("AAKCanvas/m_LabelCountDown");
  ASSERT_FALSE(kept.is_null());
  aak::TimerManager& timers = boot->timers();
  const std::size_t before = timers.running();
  int ticks = 0;
  const auto tick = [&ticks](float) { ++ticks; };
  const auto free_running = timers.Register(100.0f, nullptr, tick, 1.0f, true);
  const auto on_board = timers.Register(100.0f, nullptr, tick, 1.0f, true);
  on_board->Bind(gone);
  const auto on_canvas = timers.Register(100.0f, nullptr, tick, 1.0f, true);
  on_canvas->Bind(kept);
  const auto cancelled = timers.Register(100.0f, nullptr, tick, 1.0f, true);
  b.f.frames(1);
  cancelled->Cancel();
  std::string error;
  ASSERT_TRUE(b.f.engine.load_scene("next", error)) << error;
  EXPECT_FALSE(scene.alive(gone));
  EXPECT_TRUE(scene.alive(kept));
  EXPECT_TRUE(on_board->isCancelled());
  EXPECT_FALSE(on_canvas->isDone());
  EXPECT_FALSE(free_running->isDone());
  EXPECT_EQ(timers.running(), before + 2);
  b.f.frames(150);  // 1.5 s: one update call each for the two left
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace zentrip::app
