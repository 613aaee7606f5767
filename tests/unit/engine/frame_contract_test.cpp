// The frame contract: steps in their order, objects made during a frame start in the next one,
// buttons deactivated earlier in a frame drop later events.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zentrip::test {
namespace {

// Pins down what happens within one engine frame. Small behaviours and operations record when they
// run, through references to variables owned by the test, and the tests compare these records
// after stepping frames. They cover the order of the update slots, the first update of an object
// made mid-frame, and input events whose button was switched off by an earlier event of the same
// frame.
struct Probe : Behaviour {
  std::vector<std::string>& log;
  std::string name;
  Probe(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
  void update(float, float) override { log.push_back(name); }
};

TEST(FrameContract, StepsRunInTheirOrder) {
  EngineFixture f;
  f.engine.record_steps(true);
  std::vector<std::string> order;
  Probe ad(order, "ad_reward"), players(order, "players"), round(order, "round"), services(order, "services"),
      kit(order, "kit"), comps(order, "components");
  // Registered out of order on purpose: the slot decides.
  f.engine.add_update(UpdateSlot::AdReward, &ad);
  f.engine.add_update(UpdateSlot::Players, &players);
  f.engine.add_update(UpdateSlot::Components, &comps);
  f.engine.add_update(UpdateSlot::Round, &round);
  f.engine.add_update(UpdateSlot::KitTimers, &kit);
  f.engine.add_update(UpdateSlot::Services, &services);
  f.engine.ops().add("t", "call", [&] { order.emplace_back("delayed_call"); });
  f.engine.delayed().invoke("t", "call", 0.0f);
  f.frames(1);
  // round runs between services and components, yet the step list below has no entry of that name,
  // so the two lists can't be compared one to one.
  EXPECT_EQ(order, (std::vector<std::string>{"services", "round", "components", "players", "kit", "ad_reward",
                                             "delayed_call"}));
  EXPECT_EQ(f.engine.last_steps(),
            (std::vector<std::string>{"input", "buttons", "services", "components", "players", "kit_timers",
                                      "ad_reward", "delayed_calls", "tweens", "removals"}));
}

// Counts into the caller's variable because the scene object owns the behaviour itself through a
// unique_ptr.
struct Counter : Behaviour {
  int& n;
  explicit Counter(int& c) : n(c) {}
  void update(float, float) override { ++n; }
};

TEST(FrameContract, AnObjectMadeDuringAFrameUpdatesFromTheNext) {
  EngineFixture f;
  int updates = 0;
  f.engine.ops().add("t", "spawn", [&] {
    const Handle h = f.object("spawned");
    f.engine.scene().get(h)->behaviours.push_back(std::make_unique<Counter>(updates));
  });
  // Delayed calls run after the components step, so the spawned object has missed its update in
  // this frame and gets its first in the next.
  f.engine.delayed().invoke("t", "spawn", 0.0f);
  f.frames(1);  // spawned in step 8 of frame 1
  EXPECT_EQ(updates, 0);
  f.frames(1);
  EXPECT_EQ(updates, 1);
}

TEST(FrameContract, ButtonSwitchedOffEarlierInTheFrameDropsLaterEvents) {
  EngineFixture f;
  f.engine.set_output_size({1280, 720});
  int taps = 0;
  const Handle panel = f.object("panel");
  const Handle button = f.engine.scene().create("ok", panel);
  // The click text "t.tap" must match the owner and name registered below, or a tap would find no
  // operation.
  f.engine.scene().get(button)->button = Button{true, {2, 2}, "", "", "t.tap"};
  f.engine.ops().add("t", "tap", [&] {
    ++taps;
    f.engine.scene().set_active(panel, false);  // the first tap closes the panel
  });
  // Half of 1280x720, the middle of the output, where a button left at the default position sits.
  const Vec2 centre{640, 360};
  InputSnapshot& in = f.engine.input();
  // Input is filled in by hand and followed by engine.frame directly, because frames() would begin
  // a new input frame of its own. Both press and release pairs thus arrive in one frame: the first
  // closes the panel, and the second must find no live button, leaving taps at 1.
  in.begin_frame();
  for (int i = 0; i < 2; ++i) {
    in.pointer({PointerEvent::Kind::Press, 1, centre});
    in.pointer({PointerEvent::Kind::Release, 1, centre});
  }
  f.engine.frame(0.01f, 0);
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace zentrip::test
