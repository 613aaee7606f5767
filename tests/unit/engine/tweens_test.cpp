// Tweens: replacement when the newer one starts, exact end values, durations at or below zero,
// punches that never drift, and stop acting on the game group only.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zentrip::test {
namespace {

TweenSpec move_to(float x, float duration, float delay = 0.0f) {
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.value = {x, 0, 0};
  t.axes = Axes::only_x();
  t.duration = duration;
  t.delay = delay;
  return t;
}

TEST(Tweens, LastStepLandsExactlyOnTheEndValueForEveryEasing) {
  for (Ease ease : {Ease::ExpoOut, Ease::Linear, Ease::QuadOut, Ease::QuadInOut}) {
    EngineFixture f;
    const Handle h = f.object("a");
    TweenSpec t = move_to(0.3f, 0.37f);
    t.ease = ease;
    f.engine.tweens().start(h, t);
    f.frames(60, 0.013f);
    EXPECT_EQ(f.pos(h).x, 0.3f);
    EXPECT_EQ(f.engine.tweens().count(), 0u);
  }
}

TEST(Tweens, DurationAtOrBelowZeroLandsAtOnceWhenItStarts) {
  for (float d : {0.0f, -0.25f}) {
    EngineFixture f;
    const Handle h = f.object("a");
    f.engine.tweens().start(h, move_to(5.0f, d, 0.05f));
    f.frames(4);  // still waiting out its delay
    EXPECT_EQ(f.pos(h).x, 0.0f);
    f.frames(2);
    EXPECT_EQ(f.pos(h).x, 5.0f);
  }
}

TEST(Tweens, NewerTweenOfTheSameKindReplacesTheOlderOnlyWhenItStarts) {
  EngineFixture f;
  const Handle h = f.object("a");
  f.engine.tweens().start(h, move_to(10.0f, 1.0f));
  f.engine.tweens().start(h, move_to(-10.0f, 0.1f, 0.2f));
  f.frames(11);  // 0.1 s: the first still runs
  const float moving = f.pos(h).x;
  EXPECT_GT(moving, 0.0f);
  f.frames(40);  // the second started at 0.2 s and replaced the first
  EXPECT_EQ(f.pos(h).x, -10.0f);
  f.frames(100);
  EXPECT_EQ(f.pos(h).x, -10.0f);  // the replaced one never comes back
}

TEST(Tweens, RepeatedPunchesSettleOnTheOriginalScale) {
  EngineFixture f;
  const Handle h = f.object("a");
  TweenSpec p;
  p.kind = TweenKind::PunchScale;
  p.value = {0.5f, 0.5f, 0.5f};
  p.duration = 0.2f;
  for (int i = 0; i < 5; ++i) {
    f.engine.tweens().start(h, p);
    f.frames(3);  // interrupt mid-pulse
  }
  f.frames(40);
  const Vec3 s = f.engine.scene().get(h)->local.scale;
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_EQ(s.y, 1.0f);
}

TEST(Tweens, MoveByAppliesDeltasAndEndsExactlyWhenUndisturbed) {
  EngineFixture f;
  const Handle h = f.object("a");
  f.engine.scene().get(h)->local.position.x = 0.7f;
  TweenSpec t;
  t.kind = TweenKind::MoveBy;
  t.value = {0.25f, 0, 0};
  t.axes = Axes::only_x();
  t.duration = 0.1f;
  f.engine.tweens().start(h, t);
  f.frames(20);
  EXPECT_EQ(f.pos(h).x, 0.7f + 0.25f);
}

TEST(Tweens, StopAllLeavesTheUnscaledGroupRunning) {
  EngineFixture f;
  const Handle game = f.object("game");
  const Handle kit = f.object("kit");
  f.engine.tweens().start(game, move_to(1.0f, 1.0f));
  TweenSpec k = move_to(1.0f, 0.2f);
  k.group = TweenGroup::Unscaled;
  f.engine.tweens().start(kit, k);
  f.frames(2);
  f.engine.tweens().stop_all();
  f.engine.set_time_scale(0.0f);  // the kit runs on unscaled time
  f.frames(30);
  EXPECT_LT(f.pos(game).x, 1.0f);
  EXPECT_EQ(f.pos(kit).x, 1.0f);
}

TEST(Tweens, ShakeEndsAtItsStartPosition) {
  EngineFixture f;
  const Handle h = f.object("a");
  f.engine.scene().get(h)->local.position = {0.5f, -0.25f, 0};
  TweenSpec s;
  s.kind = TweenKind::Shake;
  s.value = {0.5f, 0.3f, 0};
  s.axes = Axes::xy();
  s.duration = 0.3f;
  f.engine.tweens().start(h, s);
  f.frames(10);
  f.engine.tweens().start(h, s);  // a shake replacing a shake keeps the original base
  f.frames(40);
  EXPECT_EQ(f.pos(h).x, 0.5f);
  EXPECT_EQ(f.pos(h).y, -0.25f);
}

}  // namespace
}  // namespace zentrip::test
