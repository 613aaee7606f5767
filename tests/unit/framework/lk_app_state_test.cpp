// The app state: which focus notices become background and foreground events, the named callbacks
// (replaced, unbound, run in binding order) and the listeners leaving with the object.
#include "framework/core/lk_app_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "unit/framework/framework_fixture.h"

namespace zentrip {
namespace {

using fwtest::FrameworkFixture;
using Strings = std::vector<std::string>;

// One step of a notice sequence, passed to on_pause or on_focus. For a pause notice true means
// paused; for a focus notice true means focus gained.
struct Notice {
  bool is_pause;  // a pause notice, else a focus notice
  bool state;
};

// A pause notice raises no event by itself; it only decides whether focus changes count. While
// paused, losing focus gives background and regaining it gives foreground. That is why a focus
// loss that arrives before the pause gives nothing, and why a restore must report focus before the
// resume.
TEST(LKAppStateTest, FocusNoticesBecomeEventsOnlyAfterAPauseNotice) {
  struct Case {
    const char* name;
    std::vector<Notice> notices;
    Strings events;
  };
  const Case cases[] = {
      {"minimise: pause, then focus lost", {{true, true}, {false, false}}, {"background"}},
      {"restore: focus back while paused, then resume", {{true, true}, {false, true}, {true, false}}, {"foreground"}},
      {"focus lost alone", {{false, false}}, {}},
      {"focus back alone", {{false, true}}, {}},
      {"focus lost before the pause notice", {{false, false}, {true, true}}, {}},
      {"paused and resumed, then focus lost", {{true, true}, {true, false}, {false, false}}, {}},
      {"a round trip", {{true, true}, {false, false}, {false, true}, {true, false}}, {"background", "foreground"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameworkFixture f;
    LKAppState& state = f.registry.Instance<LKAppState>();
    Strings events;
    state.BindEvent_OnGameInBackgroud([&] { events.push_back("background"); }, "test");
    state.BindEvent_OnGameIsFocused([&] { events.push_back("foreground"); }, "test");
    for (const Notice& n : c.notices) {
      if (n.is_pause) {
        state.on_pause(n.state);
      } else {
        state.on_focus(n.state);
      }
    }
    EXPECT_EQ(events, c.events);
    // The lists hold only these two words, so whatever is not a background is a foreground. Each
    // event must also log its own Info line exactly once.
    const int backgrounds = static_cast<int>(std::count(c.events.begin(), c.events.end(), "background"));
    EXPECT_EQ(f.count_log(LogLevel::Info, "[LKAppState]应用切入到了后台"), backgrounds);
    EXPECT_EQ(f.count_log(LogLevel::Info, "[LKAppState]应用回到了前台"),
              static_cast<int>(c.events.size()) - backgrounds);
  }
}

TEST(LKAppStateTest, NamesAreReplacedUnboundFromBothMapsAndCalledInBindingOrder) {
  FrameworkFixture f;
  LKAppState& state = f.registry.Instance<LKAppState>();
  Strings calls;
  state.BindEvent_OnGameIsFocused([&] { calls.push_back("b1"); }, "b");
  state.BindEvent_OnGameIsFocused([&] { calls.push_back("a"); }, "a");
  state.BindEvent_OnGameIsFocused([&] { calls.push_back("b2"); }, "b");  // replaces, keeps its place
  state.BindEvent_OnGameIsFocused(nullptr, "empty");                     // an empty slot is skipped
  state.BindEvent_OnGameInBackgroud([&] { calls.push_back("a-back"); }, "a");
  f.bus.Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  // Rebinding b swapped the callback but not its position, so b2 still runs ahead of a.
  EXPECT_EQ(calls, (Strings{"b2", "a"}));
  state.UnBindEvent("a");
  calls.clear();
  f.bus.Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  // Had a stayed bound in the background map, this send would add a-back to the calls.
  f.bus.Send(TGlobalEvents::APP_ISBACKGROUND, TEventLayer::KERNEL_EVT);
  EXPECT_EQ(calls, Strings{"b2"});
}

// The callbacks run in binding order, and one may unbind another that is still to come. Whether a
// name is still bound has to be settled when its turn arrives, not when the event starts.
TEST(LKAppStateTest, ACallbackUnbindingALaterOneStopsItsCall) {
  FrameworkFixture f;
  LKAppState& state = f.registry.Instance<LKAppState>();
  Strings calls;
  state.BindEvent_OnGameIsFocused(
      [&] {
        calls.push_back("first");
        state.UnBindEvent("second");
      },
      "first");
  state.BindEvent_OnGameIsFocused([&] { calls.push_back("second"); }, "second");
  f.bus.Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  EXPECT_EQ(calls, Strings{"first"});
}

TEST(LKAppStateTest, TheObjectTakesItsListenersAlongWhenItGoes) {
  FrameworkFixture f;
  // KERNEL_EVT is layer 0, so these ids equal the keys 1003 and 1002.
  const int32_t focus_id = event_id(TEventLayer::KERNEL_EVT, 1003);
  const int32_t back_id = event_id(TEventLayer::KERNEL_EVT, 1002);
  // Creating the instance is enough to subscribe it to both events.
  f.registry.Instance<LKAppState>();
  EXPECT_EQ(f.bus.listener_count(focus_id), 1u);
  EXPECT_EQ(f.bus.listener_count(back_id), 1u);
  // Disposal must take both listeners off the bus; one left behind would call into a destroyed
  // object on the next send.
  f.registry.Dispose<LKAppState>();
  EXPECT_EQ(f.bus.listener_count(focus_id), 0u);
  EXPECT_EQ(f.bus.listener_count(back_id), 0u);
  f.bus.Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  // The state logs a line under its name whenever it handles a focus event, so a count of 0 shows
  // that no handler ran.
  EXPECT_EQ(f.count_log(LogLevel::Info, "LKAppState"), 0);
}

}  // namespace
}  // namespace zentrip
