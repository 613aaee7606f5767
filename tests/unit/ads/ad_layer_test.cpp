// The ad layer over a recording Java bridge: the component each kind gets from the configuration, the
// calls the bridge sees, and the one-shot callbacks of a show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/lumakit_ad_mgr.h"
#include "engine/engine.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip::ads {
namespace {

// Records every instance call as "method arg arg"; the bridge's instance is object 7.
class RecordingBridge final : public JavaBridge {
 public:
  std::vector<std::string> calls;
  JavaObject current_activity() override { return {}; }
  JavaResult call_static(std::string_view cls, std::string_view method, JavaType, std::span<const JavaArg>) override {
    if (cls == LKADSDK::MGR_CLASS_NAME && method == "GetInstance") return JavaResult::of(JavaObject{7});
    return JavaResult::failure("no such class");
  }
  JavaResult call(JavaObject target, std::string_view method, JavaType, std::span<const JavaArg> args) override {
    std::string line(method);
    for (const JavaArg& a : args) {
      if (const auto* s = std::get_if<std::string>(&a)) line += " '" + *s + "'";
      if (const auto* i = std::get_if<int32_t>(&a)) line += " " + std::to_string(*i);
    }
    if (target.id != 7) line += " (not the bridge's instance)";
    calls.push_back(line);
    return JavaResult::done();
  }
  void deliver_messages(const MessageSink&) override {}
};

struct LayerFixture : zentrip::test::EngineFixture {
  RecordingBridge bridge;
  std::vector<bool> pauses;
  std::vector<std::string> logged;
  std::unique_ptr<LumakitAdMgr> layer;

  explicit LayerFixture(const char* config, bool editor = false) {
    log.set_sink([this](LogLevel, std::string_view t) { logged.emplace_back(t); });
    if (config) resources.files[std::string(kConfigAsset)] = config;
    resources.files[std::string(kIdTableResource)] = R"({"LKAD.appkey": "placeholder", "lkad.video": "v1"})";
    AdLayerServices s;
    s.engine = &engine;
    s.bridge = &bridge;
    s.editor = editor;
    s.set_game_pause = [this](bool p) { pauses.push_back(p); };
    s.ids = {{"LKAD.appkey", "real-key"}};
    layer = std::make_unique<LumakitAdMgr>(s);
  }
  bool logged_line(const std::string& text) const {
    return std::find(logged.begin(), logged.end(), text) != logged.end();
  }
  void message(const char* object, const char* method) { engine.ops().dispatch(OpCall{object, method, OpArg{""}}); }
};

TEST(AdLayerTest, EachKindTakesTheComponentTheConfigurationNames) {
  struct Case {
    const char* name;
    const char* config;
    bool editor;
    bool banner_bridge, inst_bridge, video_bridge;
    bool warns;
  };
  const Case cases[] = {
      {"all on the bridge", R"({"AndroidBannerPlatform": 1})", false, true, true, true, false},
      {"video on none", R"({"AndroidVideoPlatform": 0})", false, true, true, false, false},
      {"asset missing", nullptr, false, false, false, false, true},
      {"editor", R"({})", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerFixture f(c.config, c.editor);
    const auto is_bridge = [](LumakitAdTemplate& t) { return dynamic_cast<LumakitLKADSDKAndroid*>(&t) != nullptr; };
    EXPECT_EQ(is_bridge(f.layer->GetBannerPlugin()), c.banner_bridge);
    EXPECT_EQ(is_bridge(f.layer->GetInstPlugin()), c.inst_bridge);
    EXPECT_EQ(is_bridge(f.layer->GetRewardPlugin()), c.video_bridge);
    EXPECT_EQ(f.logged_line("Ad config ScriptableLKADConfig not found"), c.warns);
    // Kinds that choose the same type share one component.
    EXPECT_EQ(c.banner_bridge == c.video_bridge, &f.layer->GetBannerPlugin() == &f.layer->GetRewardPlugin());
    if (!c.video_bridge) {
      bool paid = false;
      f.layer->GetRewardPlugin().ShowRewardAd([&] { paid = true; }, nullptr);
      EXPECT_TRUE(paid) << "the stub pays inside the call";
    }
  }
}

TEST(AdLayerTest, IdTableIsReadIgnoringCaseWithTheSettingsLaidOverAndABadTableLeftAsItWas) {
  LayerFixture f(R"({})");
  const ScriptableLKADConfig* config = f.layer->GetConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->GetAdConfigureID("lkad.appkey"), "real-key");
  EXPECT_EQ(config->GetAdConfigureID("LKAD.VIDEO"), "v1");
  EXPECT_EQ(config->GetAdConfigureID("lkad.banner"), std::nullopt);
  ScriptableLKADConfig copy = *config;
  f.resources.files[std::string(kIdTableResource)] = R"({"lkad.video": 3})";
  copy.LoadConfigureJson(f.resources, f.log, nullptr);
  EXPECT_EQ(copy.GetAdConfigureID("lkad.video"), "v1");
  f.resources.files[std::string(kIdTableResource)] = "{not json";
  copy.LoadConfigureJson(f.resources, f.log, nullptr);
  EXPECT_EQ(copy.AdConfigureIDs, config->AdConfigureIDs);
  EXPECT_TRUE(f.logged_line("[LumakitAdMgr] AndroidConfig/LKADLocalData is not a JSON object"));
  for (const std::string& line : f.logged) EXPECT_EQ(line.find("real-key"), std::string::npos) << line;
}

TEST(AdLayerTest, BridgeCallsGoToTheInstanceWithTheirArguments) {
  LayerFixture f(R"({})");
  f.layer->Init();
  LumakitAdTemplate& t = f.layer->GetBannerPlugin();
  t.SetBannerLayout(80, 320, 50);
  t.SetBannerLayout(48, 320, 50);
  t.SetBannerLayout(17, 320, 50);
  t.ShowBanner();
  t.HideBanner();
  t.ReportCustomEvent("level", {{"b", "2"}, {"a", "1"}});
  f.layer->sdk().Instance().ReportCustomEvent("plain", std::nullopt);
  EXPECT_EQ(f.bridge.calls, (std::vector<std::string>{
                                "initialize", "setBannerLayoutGravity 80", "setBannerLayoutGravity 48",
                                "setBannerLayoutGravity 80", "showBannerAd", "hideBannerAd",
                                R"(reportCustomEvent 'level' '{"a":"1","b":"2"}')", "reportCustomEvent 'plain' ''"}));
  // Stored as it is made: one persistent "LKADVexaMgr" however often it is asked for.
  f.layer->sdk().Instance();
  int objects = 0;
  f.engine.scene().walk(f.engine.scene().root(), [&](Handle, const SceneObject& o) {
    objects += o.name == "LKADVexaMgr" ? 1 : 0;
    return true;
  });
  EXPECT_EQ(objects, 1);
}

TEST(AdLayerTest, AShowsCallbacksRunOnceAndASecondShowWhilePendingFailsOnItsOwn) {
  LayerFixture f(R"({})");
  f.layer->Init();
  LumakitAdTemplate& video = f.layer->GetRewardPlugin();
  int paid = 0, failed = 0, refused = 0;
  video.ShowRewardAd([&] { ++paid; }, [&] { ++failed; });
  f.layer->GetInstPlugin().ShowInterstitial([] { FAIL() << "a refused show never succeeds"; }, [&] { ++refused; });
  EXPECT_EQ(refused, 1);
  f.message("LumakitAdMgr", "SEND_GAME_PAUSE");
  f.message("LumakitAdMgr", "SEND_GAME_LIVE");
  f.message("LKADVexaMgr", "onADCompleteCallback");
  EXPECT_EQ(paid, 0);  // completion alone does not pay: the close does
  f.message("LKADVexaMgr", "onADCloseCallback");
  f.message("LKADVexaMgr", "onADCloseCallback");
  f.message("LKADVexaMgr", "onShowFailedCallback");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(f.pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(f.logged_line("onShowFailedCallback - failAction is null"));
  // After an early close the next show has callbacks of its own again.
  video.ShowRewardAd([&] { ++paid; }, [&] { ++failed; });
  f.message("LKADVexaMgr", "onShowFailedCallback");
  f.message("LKADVexaMgr", "onADCloseCallback");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(failed, 1);
  f.message("LKADVexaMgr", "onNoSuchCallback");
  EXPECT_TRUE(f.logged_line("[Ops] unknown operation LKADVexaMgr.onNoSuchCallback"));
}

}  // namespace
}  // namespace zentrip::ads
