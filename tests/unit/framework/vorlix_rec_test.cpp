// The framework root: the boot order with a failing or throwing step and the rest still running, `fcm`
// on game time six seconds later and its three branches, the refocus count, a second start, LogON.
#include "framework/core/vorlix_rec.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/lk_app_state.h"
#include "framework/core/lumakit_system.h"
#include "framework/prefs/xplayer_store.h"
#include "platform/null/memory_durable_files.h"
#include "platform/null/memory_kv_store.h"
#include "unit/framework/framework_fixture.h"

namespace zentrip {
namespace {

using Strings = std::vector<std::string>;

// Boots the framework root with hooks that write down their calls, then compares that record with
// the trace and log lines. A test takes the recording hooks, changes some if needed, builds a root
// on the fixture's engine, log, registry, system and preferences, and calls Start or fcm. Members
// are built in declaration order, so files and kv must stand before prefs, which takes both. The
// hooks hold the fixture's address, so the fixture has to outlive the root: each test declares it
// first.
struct RootFixture : fwtest::FrameworkFixture {
  // What each hook did, in order.
  Strings calls;
  MemoryDurableFiles files;
  MemoryKvStore kv{log};
  XPlayerStore prefs{files, kv, log, "/data"};
  LumakitSystem system{engine, bus, log};

  // The default set: both Init hooks succeed and enable_fcm answers false, which sends fcm
  // straight to the rating. start_compliance stays unset, and a test may replace any hook before
  // building the root.
  VorlixRecHooks recording_hooks() {
    VorlixRecHooks h;
    h.app_rate_init = [this] { return note("app_rate_init"); };
    h.game_ad_manager_init = [this] { return note("game_ad_manager_init"); };
    h.try_rate_stars = [this] { note("try_rate_stars"); };
    h.enable_fcm = [this] {
      note("enable_fcm");
      return false;
    };
    return h;
  }
  // The constant true lets a hook record its call and report success in one expression;
  // `!note(...)` records the call and reports failure.
  bool note(const std::string& what) {
    calls.push_back(what);
    return true;
  }
  // Reduces each boot trace line to its step name, with "!" added when the result is "failed". A
  // line with step app_rate and result failed gives "app_rate!"; an "absent" result gets no mark.
  Strings boot_steps() const {
    Strings out;
    for (const std::string& l : trace_of("boot")) {
      // 8 is the length of `"step":"`, so `at` is the first character of the name and the next
      // quote ends it.
      const auto at = l.find("\"step\":\"") + 8;
      out.push_back(l.substr(at, l.find('"', at) - at) +
                    (l.find("\"result\":\"failed\"") != std::string::npos ? "!" : ""));
    }
    return out;
  }
};

// "fcm_scheduled" marks the queuing of the delayed call; the call itself traces its own step,
// "fcm", when it runs.
const Strings kBootOrder = {"trackers", "preferences", "app_rate",      "app_state",
                            "refocus",  "ad_manager",  "fcm_scheduled", "log_switch"};

TEST(VorlixRecTest, BootRunsEveryStepInOrderEvenWhenOneFails) {
  struct Case {
    const char* name;
    bool tracker_throws;
    bool rate_fails;
    Strings steps;
  };
  const Case cases[] = {
      {"all well", false, false, kBootOrder},
      {"the rating Init reports a failure",
       false,
       true,
       {"trackers", "preferences", "app_rate!", "app_state", "refocus", "ad_manager", "fcm_scheduled", "log_switch"}},
      {"the tracker Init throws",
       true,
       false,
       {"trackers!", "preferences", "app_rate", "app_state", "refocus", "ad_manager", "fcm_scheduled", "log_switch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootFixture f;
    f.system.set_tracker_init([&f, &c]() -> bool {
      f.note("tracker_init");
      // Thrown after the note, so the attempt still shows in calls.
      if (c.tracker_throws) throw std::runtime_error("no analytics config");
      return true;
    });
    VorlixRecHooks hooks = f.recording_hooks();
    if (c.rate_fails) hooks.app_rate_init = [&f] { return !f.note("app_rate_init"); };
    VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, hooks);
    root.Start();
    EXPECT_EQ(f.boot_steps(), c.steps);
    // The same three calls in every case: a failing step must not keep the later ones from
    // running.
    EXPECT_EQ(f.calls, (Strings{"tracker_init", "app_rate_init", "game_ad_manager_init"}));
    EXPECT_NE(f.registry.find<LKAppState>(), nullptr);
    EXPECT_TRUE(f.engine.delayed().pending("VorlixRec", "fcm"));
    const int failures = c.tracker_throws || c.rate_fails ? 1 : 0;
    // No such line when all is well, one when the rating reports failure, two when the tracker
    // throws (1 + 1).
    EXPECT_EQ(f.count_log(LogLevel::Error, "failed"), failures + (c.tracker_throws ? 1 : 0));
    EXPECT_EQ(f.count_log(LogLevel::Error, "no analytics config"), c.tracker_throws ? 1 : 0);
  }
}

TEST(VorlixRecTest, MissingHooksAreLoggedAsAbsentAndTheBootGoesOn) {
  RootFixture f;
  VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, VorlixRecHooks{});
  root.Start();
  // An absent step still takes its place in the trace, and without a "!" the list equals the plain
  // order.
  EXPECT_EQ(f.boot_steps(), kBootOrder);
  EXPECT_EQ(f.trace_of("boot")[2], R"({"f":0,"t":0,"ev":"boot","step":"app_rate","result":"absent"})");
  EXPECT_EQ(f.count_log(LogLevel::Info, "no game ad manager present yet"), 1);
  EXPECT_EQ(f.count_log(LogLevel::Error, ""), 0);
}

TEST(VorlixRecTest, FcmRunsSixSecondsOfGameTimeLaterNotBefore) {
  RootFixture f;
  VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, f.recording_hooks());
  // Moves the clock to 0.25 before Start, so six seconds later is 6.25 on the trace clock. Steps
  // of 0.25 add up exactly in binary, so the last frame lands right on the due time.
  f.frames(1, 0.25f);  // the game screen starts inside a running app
  root.Start();
  f.frames(23, 0.25f);  // 5.75 s
  EXPECT_EQ(f.calls.size(), 2u) << "fcm ran before its time";
  // Time stops for two seconds (an ad covers the game): the call waits on game time.
  f.system.SetGamePauseActive(true);
  // At scale 0 these frames raise the frame number but add no game time.
  f.frames(8, 0.25f);
  f.system.SetGamePauseActive(false);
  EXPECT_EQ(f.calls.size(), 2u);
  f.frames(1, 0.25f);  // 6.0 s of game time
  EXPECT_EQ(f.calls, (Strings{"app_rate_init", "game_ad_manager_init", "enable_fcm", "try_rate_stars"}));
  // Frames: 1 + 23 + 8 + 1 = 33. Time: 0.25 + 5.75 + 0 + 0.25 = 6.25.
  EXPECT_EQ(f.trace_of("boot").back(), R"({"f":33,"t":6.25,"ev":"boot","step":"fcm","EnableFcm":false})");
}

TEST(VorlixRecTest, FcmWithTheKitOnLogsInFirstAndRatesAfterTheLogin) {
  for (const bool kit_present : {false, true}) {
    SCOPED_TRACE(kit_present ? "kit bound" : "the null seam");
    RootFixture f;
    VorlixRecHooks hooks = f.recording_hooks();
    // note returns true, so fcm takes the branch that needs a login.
    hooks.enable_fcm = [&f] { return f.note("enable_fcm"); };
    VorlixRec* kit_receiver = nullptr;
    if (kit_present) {
      hooks.start_compliance = [&](VorlixRec& receiver) {
        f.note("start_compliance");
        kit_receiver = &receiver;
      };
    }
    VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, hooks);
    // Called directly, without Start or the six seconds, to test the branches alone.
    root.fcm();
    if (kit_present) {
      // No rating yet: it has to wait for the login callback.
      EXPECT_EQ(f.calls, (Strings{"enable_fcm", "start_compliance"}));
      // Must stop the test on a mismatch, since the next line goes through this pointer.
      ASSERT_EQ(kit_receiver, &root);
      kit_receiver->OnComplianceLoginSuccess();
    } else {
      EXPECT_EQ(f.count_log(LogLevel::Info, "no compliance kit"), 1);
    }
    // Both paths end in the rating: at once without a kit, after the login with one.
    EXPECT_EQ(f.calls.back(), "try_rate_stars");
  }
}

TEST(VorlixRecTest, TheSecondReturnToTheForegroundIsTheOneLogged) {
  RootFixture f;
  VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, f.recording_hooks());
  root.Start();
  // Start made this singleton, so the lookup is only valid after it.
  LKAppState& state = *f.registry.find<LKAppState>();
  // One trip sends four callbacks, two for leaving and two for coming back, yet must count as one
  // return.
  const auto round_trip = [&] {
    state.on_pause(true);
    state.on_focus(false);
    state.on_focus(true);
    state.on_pause(false);
  };
  round_trip();
  EXPECT_EQ(root.count(), 1);
  EXPECT_FALSE(root.isShownAd());
  round_trip();
  round_trip();
  EXPECT_EQ(root.count(), 3);
  EXPECT_TRUE(root.isShownAd());
  // The count goes on to 3, but the line is written once, on the second return.
  EXPECT_EQ(f.count_log(LogLevel::Info, "OnGameRefocused"), 1);
}

TEST(VorlixRecTest, ASecondStartInitialisesNothingAgain) {
  RootFixture f;
  VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, f.recording_hooks());
  root.Start();
  root.Start();
  EXPECT_EQ(f.calls.size(), 2u);
  EXPECT_EQ(f.boot_steps().size(), kBootOrder.size());
  // One pending call: the second Start must not queue another fcm.
  EXPECT_EQ(f.engine.delayed().pending_count(), 1u);
  EXPECT_EQ(f.count_log(LogLevel::Warning, "second root"), 1);
}

TEST(VorlixRecTest, LogOnIsAppliedAtStartUpOnly) {
  RootFixture f;
  VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, f.recording_hooks());
  // Has to be set between construction and Start, which applies it.
  root.LogON = true;
  root.Start();
  EXPECT_TRUE(f.log.debug_output());
  f.log.set_debug_output(false);
  root.DebugLogStart();  // too late: start-up is over
  EXPECT_FALSE(f.log.debug_output());
  // The switch is the console's only: every line still reaches the sink (and so the trace).
  f.log.info("info after start");
  EXPECT_EQ(f.count_log(LogLevel::Info, "after start"), 1);
}

TEST(VorlixRecTest, TheRootObjectSurvivesASceneLoadAndTheRefocusBindingLeavesWithTheRoot) {
  RootFixture f;
  {
    VorlixRec root(f.engine, f.log, f.registry, f.system, f.prefs, f.recording_hooks());
    root.Start();
    f.engine.scene().clear_scene();
    // Both objects are persistent, so clearing the scene must leave them; otherwise a screen load
    // would end the root's services.
    EXPECT_FALSE(f.engine.scene().find("VorlixRec").is_null());
    EXPECT_FALSE(f.engine.scene().find("[Singleton]LKAppState").is_null());
  }
  // The root is gone: a return to the foreground must not reach it.
  LKAppState& state = *f.registry.find<LKAppState>();
  // The registry belongs to the fixture, so the state singleton is still alive here. A binding
  // left behind would call into the destroyed root.
  state.on_pause(true);
  state.on_focus(true);
  // The singleton still notices the return itself, so the event did go through.
  EXPECT_EQ(f.count_log(LogLevel::Info, "[LKAppState]应用回到了前台"), 1);
}

}  // namespace
}  // namespace zentrip
