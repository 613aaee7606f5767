// The play-time counter with a fake clock: the window on China Standard Time in every device zone,
// the ten-minute and one-minute warnings, pauses, the label and the deny dialog.
#include "compliance/count_time_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "compliance/aak_lifecycle.h"
#include "compliance/anti_addiction_core.h"
#include "compliance/scrambler.h"
#include "platform/null/memory_durable_files.h"

namespace zentrip::aak {
namespace {

// Beijing times of 2027-01-01 as Unix seconds.
constexpr int64_t k1959_59 = 1798804799;
// The play window in these tests opens at 20:00 and lasts one hour, so these are its start, middle
// and end; the constant above is one second too early.
constexpr int64_t k2000 = 1798804800;
constexpr int64_t k2030 = 1798806600;
constexpr int64_t k2100 = 1798808400;

// Requests are accepted but Done is never called, so no server answer can change the state during
// a test.
struct SilentHttp final : Http {
  Id send(HttpRequest, Done) override { return 1; }
  void cancel(Id) override {}
  void poll() override {}
  std::size_t in_flight() const override { return 0; }
};

// Keeps what the counter shows, in order, so tests can check the first and last label. A dismissed
// limit dialog is reset, so limit holds a value only while the dialog is up.
struct TipView final : KitView {
  std::vector<std::string> tips;
  std::vector<int> labels;
  std::optional<LimitDialogLayout> limit;
  void showProgressLayer(bool) override {}
  void ensureCanvas() override {}
  void destroyCanvas() override {}
  void showToast(const std::string&) override {}
  void showLimitDialog(const LimitDialogLayout& l) override { limit = l; }
  void dismissLimitDialog(bool) override { limit.reset(); }
  void showRealNameForm(const RealNameFormLayout&) override {}
  void setRealNameWaiting(bool) override {}
  void dismissRealNameForm(bool) override {}
  void showAlert(const std::string&, const std::string&, const std::string&, bool) override {}
  void dismissAlert() override {}
  void updatePopupTip(const std::string&, const std::string& text) override { tips.push_back(text); }
  void popupTipAnimate() override {}
  void dismissCountTimePop() override {}
  void updateCountDownTips(int seconds) override { labels.push_back(seconds); }
};

// Members are declared in the order they need each other, since each is built from earlier ones.
// Counter and core need one another, so the core gets the counter when built and the counter gets
// the core through bind in the constructor body.
class PlayCounterTest : public ::testing::Test {
 protected:
  PlayCounterTest() {
    counter.bind(core);
    core.init({nullptr, [this] { ++quits; }});
    // A 17-year-old with account type 3 is the player whose time is limited in these tests.
    core.resetUserInfo(std::string(32, 'c'), 3, 17);
    counter.inGameplay = true;
  }
  // Frames of a quarter second, on the clock that counts play time.
  void advance(double seconds) {
    // The clock moves before the timers run, so a tick sees the time of its own frame. A quarter
    // is exact in binary, so advance(4) is exactly 16 frames.
    for (double t = 0; t < seconds; t += 0.25) {
      mono_ms += 250;
      timers.update(0.25f);
    }
  }

  Log log;
  SilentHttp http;
  MemoryDurableFiles files;
  SharedPreferences store{files, log, "/data", std::string(kBuiltInScramblerKey)};
  CommonConfig config;
  HttpService service{http, log, config, {}, nullptr};
  TipView view;
  TimerManager timers{log};
  // Play time is counted on this clock, while the core reads wall_ms. Keeping them apart lets a
  // test move one without the other.
  int64_t mono_ms = 5'000'000;
  CountTimeService counter{timers, view, config, log, [this] { return mono_ms; }};
  int64_t wall_ms = k2030 * 1000;
  AntiAddictionCore core{
      KitServices{service, store, config, view, counter, log, [this] { return wall_ms; }, [] { return true; }}};
  int quits = 0;
};

TEST(PlayWindow, IsTheKitZoneDayWhateverTheDeviceZone) {
  struct Row {
    int64_t srv;
    int64_t left_ms;
  };
  // The end of the window is inclusive, hence the extra millisecond: 21:00:00 still has 1 ms left
  // and 21:00:01 has none. The last row is 20:00 on a day 400 days earlier and must give the same
  // answer as k2000.
  const Row rows[] = {{k1959_59, 0}, {k2000, 3600001}, {k2030, 1800001},
                      {k2100, 1},    {k2100 + 1, 0},   {k2000 - 86400 * 400, 3600001}};
  const char* old = std::getenv("TZ");
  // The value is copied before the loop because setenv may invalidate the pointer getenv returned;
  // afterwards old only tells whether TZ was set at all.
  const std::string saved = old ? old : "";
  for (const char* zone : {"Asia/Shanghai", "UTC", "America/Los_Angeles", "Pacific/Auckland"}) {
    setenv("TZ", zone, 1);
    // The C library takes up a changed TZ only after tzset, so it follows each change, including
    // the final restore.
    tzset();
    for (const Row& r : rows) EXPECT_EQ(window_left_ms(r.srv, 20, 1), r.left_ms) << zone << " " << r.srv;
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(PlayCounterTest, OutsideTheWindowTheDenyDialogComesAtOnce) {
  // No frame is advanced here: start itself must stop the counter and show the dialog.
  counter.start(k1959_59);
  ASSERT_TRUE(view.limit);
  EXPECT_EQ(view.limit->type, e_DialogType::TIME_LIMIT);
  EXPECT_EQ(view.limit->restrictType, 1);
  EXPECT_EQ(view.limit->title, config.getMentionTitle());
  EXPECT_EQ(view.limit->content, config.getMentionMessage() + config.getStrictLimitMessage());
  EXPECT_EQ(counter.status(), e_TimerStatus::Stop);
  core.dialogs().limitQuit();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(view.limit) << "the deny dialog stays while the game quits";
  core.dialogs().limitConfirm();  // hidden on this layout
  EXPECT_EQ(quits, 1);
}

TEST_F(PlayCounterTest, WarningsAtTenMinutesAndOneThenTheDenyDialog) {
  counter.start(k2000);
  EXPECT_EQ(counter.remaining_seconds(), 3600);
  // 2998 of 3600 seconds are used, leaving 602. The next 4 seconds cross the ten-minute mark to
  // 598, 542 more cross the one-minute mark to 56, and the last 62 run past the end.
  advance(49 * 60 + 58);
  EXPECT_TRUE(view.labels.empty()) << "the label waits for the last ten minutes";
  // Tips are cleared before each stretch so that the size check counts only the warning that falls
  // inside it.
  view.tips.clear();
  advance(4);
  ASSERT_EQ(view.tips.size(), 1u);
  EXPECT_NE(view.tips[0].find("10分钟"), std::string::npos) << view.tips[0];
  ASSERT_FALSE(view.labels.empty());
  EXPECT_EQ(count_down_label(view.labels.front()), "距防沉迷下线还剩:10分钟");
  view.tips.clear();
  advance(9 * 60 + 2);
  ASSERT_EQ(view.tips.size(), 1u);
  EXPECT_EQ(view.tips[0], config.getStrictLimitMessage());
  EXPECT_FALSE(view.limit);
  advance(62);
  ASSERT_TRUE(view.limit);
  EXPECT_EQ(view.limit->type, e_DialogType::TIME_LIMIT);
  EXPECT_EQ(view.labels.back(), 0);
  EXPECT_EQ(counter.status(), e_TimerStatus::Stop);
  EXPECT_EQ(timers.running(), 0u);
}

TEST_F(PlayCounterTest, PausedTimeCountsAsUsedAndTheClockStaysOutOfIt) {
  counter.start(k2030);
  // Time is accounted at each tick, once a second, so each reading may lag by up to one second.
  advance(60);
  const int before_pause = counter.remaining_seconds();
  EXPECT_NEAR(before_pause, 1740, 1);
  counter.onPause();
  EXPECT_EQ(counter.status(), e_TimerStatus::Paused);
  // The clock jumps five minutes with no timer update, as when the app is suspended, so only
  // onResume can charge the 300 seconds.
  mono_ms += 5 * 60 * 1000;
  counter.onResume();
  const int resumed = counter.remaining_seconds();
  EXPECT_NEAR(before_pause - resumed, 300, 1);
  // The wall clock set back an hour changes nothing: only the counting clock moves the count.
  wall_ms -= 3600 * 1000;
  advance(30);
  EXPECT_NEAR(resumed - counter.remaining_seconds(), 30, 1);
}

TEST_F(PlayCounterTest, WithoutTheInGameplayFlagTheLabelStaysHidden) {
  counter.inGameplay = false;
  counter.start(k2100 - 30);
  advance(40);
  ASSERT_FALSE(view.labels.empty());
  // The updates still arrive, but each carries 0, the value that gives an empty label text.
  for (const int l : view.labels) EXPECT_EQ(l, 0);
  EXPECT_TRUE(view.limit) << "the deny dialog still comes";
}

TEST_F(PlayCounterTest, TipTextsAndLabels) {
  counter.showCountTimePop(61);
  counter.showCountTimePop(60);
  counter.showCountTimePop(0);
  // Three calls leave two tips. The tip rounds minutes up, so 61 seconds reads as 2 minutes,
  // whereas the label below shows 121 seconds as 2 minutes and switches to seconds at 120.
  ASSERT_EQ(view.tips.size(), 2u);
  EXPECT_EQ(view.tips[0], "您当前为未成年账号，距离健康保护时间还剩余2分钟，请注意适当休息。");
  EXPECT_EQ(view.tips[1], config.getStrictLimitMessage());
  EXPECT_EQ(count_down_label(121), "距防沉迷下线还剩:2分钟");
  EXPECT_EQ(count_down_label(120), "距防沉迷下线还剩:120秒");
  EXPECT_EQ(count_down_label(0), "");
}

// Pause and focus reach the counter only through a focus change while the pause flag is set.
TEST_F(PlayCounterTest, TheLifecyclePausesOnlyOnFocusChangesWhilePaused) {
  // This kit is given the fixture's counter, so what the lifecycle forwards shows in
  // counter.status().
  AntiAddictionKit kit(
      KitServices{service, store, config, view, counter, log, [this] { return wall_ms; }, [] { return true; }});
  kit.init("b", {nullptr, nullptr});
  AAKLifecycle lifecycle(kit, log);
  counter.start(k2030);
  lifecycle.OnApplicationFocus(false);
  lifecycle.OnApplicationPause(true);
  EXPECT_EQ(counter.status(), e_TimerStatus::Start) << "a pause report alone pauses nothing";
  lifecycle.OnApplicationFocus(false);
  EXPECT_EQ(counter.status(), e_TimerStatus::Paused);
  lifecycle.OnApplicationFocus(true);
  EXPECT_EQ(counter.status(), e_TimerStatus::Start);
  // Clearing the pause flag comes first, so the focus loss after it no longer pauses the counter.
  lifecycle.OnApplicationPause(false);
  lifecycle.OnApplicationFocus(false);
  EXPECT_EQ(counter.status(), e_TimerStatus::Start);
}

TEST(KitTimer, UpdatesEveryIntervalAndCompletes) {
  Log log;
  TimerManager timers(log);
  int updates = 0;
  int completions = 0;
  const auto t = timers.Register(
      2.0f, [&] { ++completions; }, [&](float) { ++updates; }, 0.5f, false);
  timers.update(0.25f);
  EXPECT_EQ(updates, 0) << "the first update comes one interval after registration";
  // These ten frames bring the total to 2.75 s. The timer completes at 2 s, so the update that
  // would be due at 2.25 s never comes.
  for (int i = 0; i < 10; ++i) timers.update(0.25f);
  // An update comes on the frame after its interval ran out: at 0.75, 1.25 and 1.75 s here.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(t->isDone());
  EXPECT_EQ(timers.running(), 0u);
  const auto p = timers.Register(1.0f, nullptr, nullptr, 1.0f, false);
  timers.update(0.25f);
  p->Pause();
  // Two seconds pass while paused, twice the timer's length, yet it must not finish: its elapsed
  // time stays at the 0.25 s from before the pause.
  for (int i = 0; i < 8; ++i) timers.update(0.25f);
  p->Resume();
  EXPECT_FALSE(p->isDone());
  EXPECT_NEAR(p->GetTimeElapsed(), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace zentrip::aak
