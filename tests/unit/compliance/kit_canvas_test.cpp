// The kit canvas built from the game's own layout: dialogs shown by the flow, buttons that reach the
// dialogs, typed text in the form's fields that never reaches the trace and is wiped on close.
#include "compliance/kit_canvas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "compliance/anti_addiction_core.h"
#include "compliance/scrambler.h"
#include "platform/null/memory_durable_files.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip::aak {
namespace {

struct CapturingHttp final : Http {
  std::vector<std::string> bodies;
  Id send(HttpRequest r, Done) override {
    bodies.push_back(r.body);
    return bodies.size();
  }
  void cancel(Id) override {}
  void poll() override {}
  std::size_t in_flight() const override { return 0; }
};

struct NoCounter final : PlayCounter {
  void start(int64_t) override {}
  void stop() override {}
  void onPause() override {}
  void onResume() override {}
  void dismissCountTimePop() override {}
};

class KitCanvasTest : public ::testing::Test {
 protected:
  KitCanvasTest() {
    std::ifstream in(std::string(ZENTRIP_SOURCE_DATA_DIR) + "/layout/aak.json");
    std::stringstream text;
    text << in.rdbuf();
    f.resources.files["layout/aak"] = text.str();
    canvas.bind(core.dialogs());
    f.engine.add_update(UpdateSlot::Services, &canvas.input_gate());
    f.engine.add_update(UpdateSlot::KitTimers, &canvas);
    core.init({nullptr, [this] { ++quits; }});
  }
  bool active(const std::string& path) {
    const SceneObject* o = f.engine.scene().get(f.engine.scene().find("AAKCanvas/" + path));
    return o && o->active;
  }
  std::string text(const std::string& path) {
    const SceneObject* o = f.engine.scene().get(f.engine.scene().find("AAKCanvas/" + path));
    return o && o->label ? o->label->text : "<none>";
  }
  void type(const std::string& t) {
    f.engine.input().begin_frame();
    f.engine.input().type_text(t);
    f.engine.frame(0.01f, 0);
  }
  void click(const std::string& op) {
    ASSERT_TRUE(f.engine.ops().dispatch(op)) << op;
    f.frames(1);
  }
  std::string trace() const {
    std::string all;
    for (const std::string& l : f.lines) all += l + "\n";
    return all;
  }

  test::EngineFixture f;
  CapturingHttp http;
  MemoryDurableFiles files;
  SharedPreferences store{files, f.log, "/data", std::string(kBuiltInScramblerKey)};
  CommonConfig config;
  HttpService service{http, f.log, config, {"https://127.0.0.1:1/", ""}, &f.engine.trace()};
  NoCounter counter;
  KitCanvas canvas{f.engine};
  AntiAddictionCore core{
      KitServices{service, store, config, canvas, counter, f.log, [] { return int64_t{0}; }, [] { return true; }}};
  int quits = 0;
};

TEST_F(KitCanvasTest, TheRegisterDialogAndTheFormFromButtonToRequest) {
  EXPECT_FALSE(canvas.canvas_exists());
  core.login({});
  ASSERT_TRUE(canvas.canvas_exists());
  const std::string limit = "m_LayerDialogView/LimitTipDialog";
  EXPECT_TRUE(active(limit));
  EXPECT_TRUE(active("m_ShadowLayer"));
  EXPECT_EQ(text(limit + "/tv_content"), config.getUnidentifyMessage());
  EXPECT_EQ(text(limit + "/bt_tip_confirm/Text"), "开始实名认证");
  EXPECT_FALSE(active(limit + "/ll_auth_switch"));
  EXPECT_NE(trace().find(R"("ev":"dialog","name":"LimitTipDialog","state":"shown","type":"REAL_NAME_REGISTER")"),
            std::string::npos);

  click("AAKRoot.limitConfirm");
  const std::string form = "m_LayerDialogView/RealNameDialog";
  ASSERT_TRUE(active(form));
  EXPECT_TRUE(active(form + "/bt_back"));
  EXPECT_FALSE(active(form + "/bt_close")) << "a form with a back button has no close button";
  type("测试");
  type("成年");
  click("AAKRoot.focusField 2");
  type("11010519491231002Y");
  f.engine.input().begin_frame();
  f.engine.input().key_down(Key::Delete);
  f.engine.frame(0.01f, 0);
  f.engine.input().key_up(Key::Delete);
  type("x");
  EXPECT_EQ(text(form + "/et_name/Text"), "测试成年");
  EXPECT_EQ(text(form + "/et_identify/Text"), "11010519491231002x|");
  click("AAKRoot.formSubmit");
  ASSERT_EQ(http.bodies.size(), 1u);
  EXPECT_TRUE(active(form + "/m_waitLayer"));
  for (const char* secret : {"测试成年", "11010519491231002", "测试"}) {
    EXPECT_EQ(trace().find(secret), std::string::npos) << secret;
  }
  click("AAKRoot.formBack");
  EXPECT_TRUE(active(form)) << "fading out";
  f.frames(20, 0.01f);
  EXPECT_FALSE(active(form));
  EXPECT_EQ(text(form + "/et_name/Text"), "");
  EXPECT_EQ(text(form + "/et_identify/Text"), "");
  EXPECT_TRUE(active(limit)) << "back returns to the register dialog";
  click("AAKRoot.limitQuit");
  EXPECT_EQ(quits, 1);
}

// A behaviour in the round's slot, to see what the game reads.
struct KeyReader final : Behaviour {
  explicit KeyReader(Engine& e) : engine(e) {}
  void update(float, float) override { held = engine.input().held(Key::Left); }
  Engine& engine;
  bool held = false;
};

TEST_F(KitCanvasTest, WhileADialogIsUpNoKeyReachesTheGame) {
  KeyReader reader(f.engine);
  f.engine.add_update(UpdateSlot::Round, &reader);
  f.engine.input().key_down(Key::Left);
  f.engine.frame(0.01f, 0);
  EXPECT_TRUE(reader.held) << "no dialog: the game has the keys";
  core.login({});
  ASSERT_TRUE(canvas.modal_up());
  f.engine.input().begin_frame();
  f.engine.input().key_down(Key::Left);
  f.engine.frame(0.01f, 0);
  EXPECT_FALSE(reader.held);
  core.dialogs().forceClose();
  EXPECT_FALSE(canvas.modal_up());
  f.engine.input().begin_frame();
  f.engine.input().key_down(Key::Left);
  f.engine.frame(0.01f, 0);
  EXPECT_TRUE(reader.held);
  f.engine.remove_update(&reader);
}

TEST_F(KitCanvasTest, ToastsLeaveOnRealTimeAndTheCanvasGoesAfterAnAdult) {
  canvas.showToast("实名认证成功，当前帐号为成年人用户");
  EXPECT_TRUE(active("m_LayerToastView/ToastView"));
  f.frames(350, 0.01f);
  EXPECT_TRUE(active("m_LayerToastView/ToastView"));
  f.frames(60, 0.01f);
  EXPECT_FALSE(active("m_LayerToastView/ToastView"));
  canvas.updateCountDownTips(121);
  EXPECT_EQ(text("m_LabelCountDown"), "距防沉迷下线还剩:2分钟");
  canvas.updateCountDownTips(0);
  EXPECT_FALSE(active("m_LabelCountDown"));
  canvas.destroyCanvas();
  EXPECT_FALSE(canvas.canvas_exists());
  canvas.showProgressLayer(true);
  EXPECT_TRUE(active("m_ProgressWaitLayer")) << "the next use makes the canvas again";
}

// Every fade and hold of the kit, with the game's time scale at 0: each step of a view comes that many
// seconds of real time after what set it off, and a view takes clicks only once it has faded in.
TEST_F(KitCanvasTest, FadesAndHoldsTakeTheirTimesOnRealTime) {
  struct Step {
    double at;
    std::function<void()> act;
  };
  struct Case {
    const char* name;
    const char* event;  // and the dialog's name, when it is one
    const char* dialog;
    std::vector<Step> steps;
    std::vector<std::pair<std::string, double>> expected;  // state, seconds after the first step
  };
  const auto limit = [this] { core.dialogs().showLimitTipDialog(e_DialogType::DEFAULT, 0, "", "text", {}); };
  const Case cases[] = {
      {"limit dialog",
       "dialog",
       "LimitTipDialog",
       {{0.0, limit}, {1.0, [this] { core.dialogs().limitConfirm(); }}},
       {{"shown", 0.0}, {"ready", 0.2}, {"dismissing", 1.0}, {"dismissed", 1.2}}},
      {"real-name form",
       "dialog",
       "RealNameDialog",
       {{0.0, [this] { core.dialogs().openRealNameDialog(e_DialogStrictType::Cancelable, nullptr, nullptr); }},
        {0.5, [this] { core.dialogs().realNameClose(); }}},
       {{"shown", 0.0}, {"ready", 0.2}, {"dismissing", 0.5}, {"dismissed", 0.7}}},
      {"toast",
       "toast",
       "",
       {{0.0, [this] { canvas.showToast("请输入有效姓名"); }}},
       {{"shown", 0.0}, {"held", 0.2}, {"fading", 3.8}, {"faded", 4.0}}},
      {"pop tip",
       "tip",
       "",
       {{0.0,
         [this] {
           canvas.updatePopupTip("温馨提醒", "text");
           canvas.popupTipAnimate();
         }}},
       {{"shown", 0.0}, {"held", 0.2}, {"fading", 10.2}, {"faded", 10.4}}},
  };
  f.engine.set_time_scale(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.lines.clear();
    const double start = f.engine.clocks().unscaled_time;
    std::size_t next = 0;
    while (f.engine.clocks().unscaled_time - start < 11.0) {
      if (next < c.steps.size() && f.engine.clocks().unscaled_time - start + 1e-6 >= c.steps[next].at) {
        c.steps[next++].act();
      }
      f.frames(1, 0.01f);
    }
    std::vector<std::pair<std::string, double>> seen;
    const std::regex state(R"re("state":"([a-z]+)")re"), time(R"re("real":([0-9.e+-]+))re");
    for (const std::string& l : f.lines) {
      if (l.find(std::string(R"("ev":")") + c.event + "\"") == std::string::npos) continue;
      if (*c.dialog && l.find(std::string(R"("name":")") + c.dialog + "\"") == std::string::npos) continue;
      std::smatch s, t;
      if (!std::regex_search(l, s, state) || !std::regex_search(l, t, time)) continue;
      seen.emplace_back(s[1], std::stod(t[1]));
    }
    ASSERT_EQ(seen.size(), c.expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first, c.expected[i].first);
      EXPECT_NEAR(seen[i].second - seen[0].second, c.expected[i].second, 0.011) << seen[i].first;
    }
  }
  // The tip faded out stays in place, unseen.
  EXPECT_TRUE(active("m_PopCountTimeTipView"));
  const SceneObject* tip = f.engine.scene().get(f.engine.scene().find("AAKCanvas/m_PopCountTimeTipView"));
  ASSERT_TRUE(tip && tip->label);
  EXPECT_EQ(tip->label->color.a, 0);
}

// Half way into its fade a dialog is half seen and its buttons take no click yet.
TEST_F(KitCanvasTest, ADialogFadingInIsHalfSeenAndTakesNoClick) {
  core.dialogs().showLimitTipDialog(e_DialogType::DEFAULT, 0, "", "text", {});
  const auto title = [this] {
    return f.engine.scene().get(f.engine.scene().find("AAKCanvas/m_LayerDialogView/LimitTipDialog/tv_title"));
  };
  const auto confirm = [this] {
    return f.engine.scene().get(f.engine.scene().find("AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm"));
  };
  ASSERT_TRUE(title() && title()->label && confirm() && confirm()->button);
  f.frames(10, 0.01f);
  EXPECT_NEAR(title()->label->color.a, 255 / 2, 3);
  EXPECT_FALSE(confirm()->button->enabled);
  f.frames(11, 0.01f);
  EXPECT_EQ(title()->label->color.a, 255);
  EXPECT_TRUE(confirm()->button->enabled);
}

}  // namespace
}  // namespace zentrip::aak
