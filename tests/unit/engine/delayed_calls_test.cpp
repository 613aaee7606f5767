// Named delayed calls: eligibility from the next frame, cancel and cancel-all during dispatch,
// calls of removed objects, and pause.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zentrip::test {
namespace {

// Exercises the engine's named delayed calls. The fixture registers small operations under "obj"
// that append their name to a list, so the list shows which calls fired and in what order. Tests
// schedule calls, step frames by hand and compare the list, since nothing fires outside a frame.
struct Calls : EngineFixture {
  std::vector<std::string> fired;
  Calls() {
    for (const char* op : {"a", "b", "c", "again"}) {
      engine.ops().add("obj", op, [this, op] { fired.emplace_back(op); });
    }
  }
};

TEST(DelayedCalls, DelayZeroFiresOnTheNextFrameAndNotBefore) {
  Calls f;
  f.frames(1);
  f.engine.delayed().invoke("obj", "a", 0.0f);
  EXPECT_TRUE(f.fired.empty());
  f.frames(1);
  EXPECT_EQ(f.fired, std::vector<std::string>{"a"});
}

TEST(DelayedCalls, FireInDueOrderWhenScaledTimeReachesTheDelay) {
  Calls f;
  f.engine.delayed().invoke("obj", "b", 0.05f);
  // Scheduled second but due first, so the result must follow due time and not the order of the
  // invoke calls. After one frame of 0.01 s neither is due; after six, at 0.06 s, both are.
  f.engine.delayed().invoke("obj", "a", 0.02f);
  f.frames(1, 0.01f);
  EXPECT_TRUE(f.fired.empty());
  f.frames(5, 0.01f);
  EXPECT_EQ(f.fired, (std::vector<std::string>{"a", "b"}));
}

TEST(DelayedCalls, CancelAllDuringDispatchDropsOnlyCallsPendingThen) {
  Calls f;
  f.engine.ops().add("obj", "reset", [&] {
    f.fired.emplace_back("reset");
    f.engine.delayed().cancel_all("obj");
    f.engine.delayed().invoke("obj", "again", 0.0f);  // scheduled by the cancelling code: survives
  });
  f.engine.delayed().invoke("obj", "reset", 0.0f);
  f.engine.delayed().invoke("obj", "a", 0.0f);  // due in the same frame, after reset: dropped
  f.engine.delayed().invoke("obj", "b", 1.0f);
  // The first frame runs reset, which drops both a and the distant b; the second runs again, which
  // wasn't eligible in the frame that scheduled it.
  f.frames(3);
  EXPECT_EQ(f.fired, (std::vector<std::string>{"reset", "again"}));
  EXPECT_EQ(f.engine.delayed().pending_count(), 0u);
}

TEST(DelayedCalls, CancelByNameLeavesTheOthers) {
  Calls f;
  f.engine.delayed().invoke("obj", "a", 0.0f);
  f.engine.delayed().invoke("obj", "b", 0.0f);
  f.engine.delayed().cancel("obj", "a");
  f.frames(2);
  EXPECT_EQ(f.fired, std::vector<std::string>{"b"});
}

TEST(DelayedCalls, CallsOfARemovedObjectAreDroppedAndDeactivationDoesNotCancel) {
  Calls f;
  const Handle gone = f.object("gone");
  const Handle off = f.object("off");
  // The last argument ties a call to an object. Destroying that object drops its call, while
  // switching it off leaves the call in place.
  f.engine.delayed().invoke("obj", "a", 0.0f, gone);
  f.engine.delayed().invoke("obj", "b", 0.0f, off);
  f.engine.scene().destroy(gone);
  f.engine.scene().set_active(off, false);
  f.frames(2);
  EXPECT_EQ(f.fired, std::vector<std::string>{"b"});
}

TEST(DelayedCalls, TimeScaleZeroHoldsThemBack) {
  Calls f;
  f.engine.delayed().invoke("obj", "a", 0.05f);
  f.engine.set_time_scale(0.0f);
  // 50 frames would be 0.5 s unscaled, ten times the delay. Six frames at normal scale then give
  // 0.06 s, just past 0.05.
  f.frames(50);
  EXPECT_TRUE(f.fired.empty());
  f.engine.set_time_scale(1.0f);
  f.frames(6);
  EXPECT_EQ(f.fired, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace zentrip::test
