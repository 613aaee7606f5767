// The kit canvas built from the game's own layout: dialogs shown by the flow, buttons that reach the
// dialogs, typed text in the form's fields that never reaches the trace and is wiped on close.
#include "compliance/kit_canvas.h"

#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
}  // namespace zentrip::aak
