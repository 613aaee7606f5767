// The game ad manager and the watch-video component over a fake ad component and the engine's clocks:
// the cases the desktop bridge never reaches (no video, the interstitial lock, the timed banner hide).
#include "ads/game_ad_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/google_ads_re.h"
#include "unit/ads/fake_ad_template.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip::ads {
namespace {

struct Trackers final : AdEventRecorder {
  std::vector<ADAnalyticsType> events;
  void OnRecordAdEvent(ADAnalyticsType t, bool ok) override {
    if (ok) events.push_back(t);
  }
};

// Runs a callback from inside a frame's step 3, as a bridge message does.
struct InFrame final : Behaviour {
  std::function<void()> fn;
  void update(float, float) override {
    if (fn) std::exchange(fn, nullptr)();
  }
};

struct AdFixture : zentrip::test::EngineFixture {
  test::FakePlugins plugins;
  Trackers trackers;
  GameAdManager ads{engine, plugins, nullptr, &trackers};
  InFrame in_frame;
  int mode = 0;
  std::vector<std::string> paid;  // what the rewards reached, in order
  GoogleAdsRe reward{engine, ads,
                     RewardTargets{[this] { return mode; }, [this] { paid.push_back("konnteGo"); },
                                   [this] { paid.push_back("CMgo"); }, [this] { paid.push_back("roulette"); },
                                   [this](int t) { paid.push_back("track " + std::to_string(t)); }, [] { return 7; }}};

  AdFixture() {
    engine.add_update(UpdateSlot::Services, &in_frame);
    engine.add_update(UpdateSlot::Components, &ads);
    engine.add_update(UpdateSlot::AdReward, &reward);
    ads.Init();
  }
  ~AdFixture() {
    engine.remove_update(&in_frame);
    engine.remove_update(&ads);
    engine.remove_update(&reward);
  }
  test::FakeAdTemplate& fake() { return plugins.fake; }
};

TEST(GameAdManagerTest, StartUpRequestsEveryKindWithABottomBannerOf320By50) {
  AdFixture f;
  EXPECT_EQ(f.fake().calls, (std::vector<std::string>{"Init", "SetBannerLayout 80 320 50", "RequestBanner",
                                                      "RequestInterstitial", "RequestReward"}));
}

TEST(GameAdManagerTest, WithoutAVideoTheButtonDoesNothingAndAShowFailsAtOnce) {
  AdFixture f;
  f.fake().available = false;
  f.fake().calls.clear();
  f.reward.UserChoseToWatchAd();
  f.frames(2);
  EXPECT_TRUE(f.paid.empty());  // not even the silence request
  EXPECT_EQ(f.fake().count("ShowRewardAd"), 0);
  bool failed = false;
  f.ads.ShowVideo([] { FAIL() << "no video cannot pay"; }, [&] { failed = true; });
  EXPECT_TRUE(failed);
  EXPECT_EQ(f.fake().count("RequestReward"), 1);
  EXPECT_TRUE(f.trackers.events.empty());
}

TEST(GameAdManagerTest, OneSuccessPaysOnceOnTheNextFrameByMode) {
  struct Case {
    int mode;
    std::vector<std::string> paid;
  };
  const Case cases[] = {
      {0, {"konnteGo", "track 7"}}, {1515, {"CMgo", "track 1"}}, {1619, {"roulette", "track 1"}}, {123, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AdFixture f;
    f.mode = c.mode;
    f.reward.UserChoseToWatchAd();
    ASSERT_EQ(f.paid, std::vector<std::string>{"track 0"});  // silence while the video plays
    f.paid.clear();
    f.in_frame.fn = [&] { f.fake().success(); };
    f.frames(1);
    EXPECT_TRUE(f.paid.empty()) << "paid inside the frame the success arrived in";
    f.frames(3);
    EXPECT_EQ(f.paid, c.paid);
    EXPECT_EQ(f.trackers.events, std::vector<ADAnalyticsType>{ADAnalyticsType::VIDEO});
    EXPECT_EQ(f.reward.count, 1);
  }
}

TEST(GameAdManagerTest, TapsWhileAVideoShowsOrItsRewardWaitsStartNoSecondShow) {
  AdFixture f;
  f.reward.UserChoseToWatchAd();
  f.reward.UserChoseToWatchAd();
  EXPECT_EQ(f.fake().count("ShowRewardAd"), 1);
  EXPECT_TRUE(f.ads.video_showing());
  f.in_frame.fn = [&] {
    f.fake().success();
    f.reward.UserChoseToWatchAd();  // the reward waits for the next frame
  };
  f.frames(2);
  EXPECT_EQ(f.fake().count("ShowRewardAd"), 1);
  EXPECT_FALSE(f.ads.video_showing());
  // A show asked for while one is pending fails through its own callback; the first keeps its own.
  f.ads.ShowVideo([] {}, [] {});
  bool second_failed = false;
  f.ads.ShowVideo([] { FAIL(); }, [&] { second_failed = true; });
  EXPECT_TRUE(second_failed);
  EXPECT_TRUE(f.ads.video_showing());
}

TEST(GameAdManagerTest, InterstitialSlotsAreGrantedOnRealTimeOnlyAfterTheInterval) {
  AdFixture f;
  f.engine.set_time_scale(0.0f);  // a pause does not stop the lock's clock
  std::vector<int> seen;
  for (int quarters = 1; quarters <= 500; ++quarters) {
    f.frames(1, 0.25f);
    if (f.ads.CheckInterstitialTime()) seen.push_back(quarters);
  }
  // Strictly more than 60 s after the start, then strictly more than 60 s after that slot.
  EXPECT_EQ(seen, (std::vector<int>{241, 482}));
}

TEST(GameAdManagerTest, HideBannerForSecondsHidesNextFrameAndWaitsOnGameTime) {
  struct Case {
    int paused_frames;
  };
  for (const Case c : {Case{0}, Case{8}}) {
    SCOPED_TRACE(c.paused_frames);
    AdFixture f;
    f.fake().calls.clear();
    f.ads.HideBannerForSeconds(5);
    EXPECT_TRUE(f.fake().calls.empty());
    f.frames(1, 0.25f);
    EXPECT_EQ(f.fake().calls, std::vector<std::string>{"HideBanner"});
    f.engine.set_time_scale(0.0f);
    f.frames(c.paused_frames, 0.25f);
    f.engine.set_time_scale(1.0f);
    // 5 s and one more: 24 frames of a quarter second of game time.
    f.frames(23, 0.25f);
    EXPECT_EQ(f.fake().count("ShowBanner"), 0);
    f.frames(1, 0.25f);
    EXPECT_EQ(f.fake().count("ShowBanner"), 1);
  }
}

TEST(GameAdManagerTest, AShownInterstitialReportsOneInstEventOnSuccessOnly) {
  AdFixture f;
  f.ads.ShowInterstitial();
  f.fake().fail();
  EXPECT_TRUE(f.trackers.events.empty());
  f.ads.ShowInterstitial();
  f.fake().success();
  EXPECT_EQ(f.trackers.events, std::vector<ADAnalyticsType>{ADAnalyticsType::INST});
}

}  // namespace
}  // namespace zentrip::ads
