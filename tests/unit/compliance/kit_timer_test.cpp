// A timer with an owner in the scene: done once the owner is destroyed (at the end of that frame,
// when the scene lets it go), dropped at the next update, and its elapsed time runs on by the clock.
#include "compliance/kit_timer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene_graph.h"

namespace zentrip::aak {
namespace {

class TimerOwnerTest : public ::testing::Test {
 protected:
  Log log{[this](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors += std::string(text) + "\n";
  }};
  SceneGraph scene{log};
  TimerManager timers{log, [this](Handle h) { return scene.alive(h); }};
  std::string errors;
};

TEST_F(TimerOwnerTest, ATimerEndsWithItsOwner) {
  enum class Gone : uint8_t { Nothing, Owner, OwnersParent, Sibling };
  struct Case {
    const char* name;
    Gone destroyed;
    int updates_before;  // 0.25 s updates before the destruction
    int updates_seen;    // update calls the timer made in all
    bool done_after;     // once the destruction took effect
  };
  const Case cases[] = {
      // Update calls come at the third, fifth and seventh 0.25 s update.
      {"owner destroyed while running", Gone::Owner, 3, 1, true},
      {"owner destroyed before the first update", Gone::Owner, 0, 0, true},
      {"the owner's parent destroyed", Gone::OwnersParent, 5, 2, true},
      {"another object destroyed", Gone::Sibling, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle parent = scene.create("Board");
    const Handle owner = scene.create("Piece", parent);
    const Handle sibling = scene.create("Other", parent);
    int updates = 0;
    // Looped: only the owner ends it.
    const auto t = timers.Register(
        100.0f, nullptr, [&](float) { ++updates; }, 0.5f, true, owner);
    const std::size_t running = timers.running();
    ASSERT_TRUE(t->hasAutoDestroyOwner());
    for (int i = 0; i < c.updates_before; ++i) timers.update(0.25f);
    EXPECT_NEAR(t->GetTimeElapsed(), 0.25f * static_cast<float>(c.updates_before), 1e-5f);
    scene.destroy(c.destroyed == Gone::Owner ? owner : c.destroyed == Gone::OwnersParent ? parent : sibling);
    EXPECT_FALSE(t->isDone()) << "the object goes at the end of its frame";
    scene.flush_removals();
    EXPECT_EQ(t->isDone(), c.done_after);
    EXPECT_FALSE(t->isCancelled());
    EXPECT_FALSE(t->isCompleted);
    EXPECT_EQ(timers.running(), running) << "still listed until the next update";
    for (int i = c.updates_before; i < 8; ++i) timers.update(0.25f);
    EXPECT_EQ(updates, c.updates_seen);
    EXPECT_EQ(timers.running(), running - (c.done_after ? 1 : 0));
    // Neither cancelled nor paused nor completed: the elapsed time is the clock's since the start.
    EXPECT_NEAR(t->GetTimeElapsed(), 2.0f, 1e-5f);
    if (c.done_after) {
      t->Cancel();
      t->Pause();
      EXPECT_FALSE(t->isCancelled()) << "a done timer is not cancelled after the fact";
      EXPECT_FALSE(t->isPaused());
    }
    t->Cancel();
    timers.update(0.25f);
    EXPECT_EQ(timers.running(), running - 1);
    if (scene.alive(parent)) scene.destroy(parent);
    scene.flush_removals();
  }
  EXPECT_EQ(errors, "");
}

TEST(KitTimerOwner, WithoutASceneTheOwnerIsRefusedAndTheTimerRuns) {
  std::string errors;
  Log log([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors += std::string(text);
  });
  TimerManager timers(log);
  const auto t = timers.Register(1.0f, nullptr, nullptr, 1.0f, false, Handle{3, 1});
  EXPECT_FALSE(t->hasAutoDestroyOwner());
  EXPECT_NE(errors.find("owner"), std::string::npos);
  for (int i = 0; i < 3; ++i) timers.update(0.5f);
  EXPECT_TRUE(t->isCompleted);
}

}  // namespace
}  // namespace zentrip::aak
