// The kit canvas built from the game's own layout: dialogs shown by the flow, buttons that reach the
// dialogs, typed text in the form's fields that never reaches the trace and is wiped on close.
#include "compliance/kit_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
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
    for (const char* name : {"aak", "aak_toast"}) {
      std::ifstream in(std::string(ZENTRIP_SOURCE_DATA_DIR) + "/layout/" + name + ".json");
      std::stringstream text;
      text << in.rdbuf();
      f.resources.files[std::string("layout/") + name] = text.str();
    }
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
  Handle handle(const std::string& path) { return f.engine.scene().find("AAKCanvas/" + path); }
  // A tap (press and release in one frame) at the centre of a canvas object.
  void tap(const std::string& path) {
    const Vec3 at = f.engine.scene().world_position(handle(path));
    const Vec2 screen = f.engine.view().to_screen({at.x, at.y});
    f.engine.input().begin_frame();
    f.engine.input().pointer({PointerEvent::Kind::Press, 1, screen});
    f.engine.input().pointer({PointerEvent::Kind::Release, 1, screen});
    f.engine.frame(0.01f, 0);
  }
  void press(Key k) {
    f.engine.input().begin_frame();
    f.engine.input().key_down(k);
    f.engine.frame(0.01f, 0);
    f.engine.input().key_up(k);
  }
  void show_tip() {
    canvas.updatePopupTip("温馨提醒", "text");
    canvas.popupTipAnimate();
  }
  // Seconds of real time since `start`.
  double since(double start) const { return f.engine.clocks().unscaled_time - start; }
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

// Toasts shown apart each run their own fade-in, hold and fade-out from their own start, each a new
// instance at the layer's origin drawn over the older ones, and every one is gone after its own 4 s.
TEST_F(KitCanvasTest, ToastsStackAndEachRunsItsOwnTimeline) {
  struct Case {
    const char* name;
    std::vector<double> shown_at;  // seconds of real time after the case starts
  };
  const Case cases[] = {
      {"one second apart", {0.0, 1.0}},
      {"the second during the first's fade-in", {0.0, 0.1}},
      {"the second as the first fades out", {0.0, 3.9}},
      {"three at once", {0.5, 0.5, 0.5}},
  };
  const std::pair<const char*, double> timeline[] = {{"shown", 0.0}, {"held", 0.2}, {"fading", 3.8}, {"faded", 4.0}};
  f.engine.set_time_scale(0.0f);
  canvas.ensureCanvas();
  const Handle layer = handle("m_LayerToastView");
  const auto toasts_in_layer = [&] { return f.engine.scene().get(layer)->children; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.lines.clear();
    const double start = f.engine.clocks().unscaled_time;
    std::size_t next = 0;
    std::size_t most_up = 0;
    while (since(start) < c.shown_at.back() + 4.5) {
      while (next < c.shown_at.size() && since(start) + 1e-6 >= c.shown_at[next]) {
        const std::string text = "toast " + std::to_string(next);
        canvas.showToast(text);
        const SceneObject* newest = f.engine.scene().get(toasts_in_layer().back());
        ASSERT_TRUE(newest && newest->label);
        EXPECT_EQ(newest->name, "ToastView");
        EXPECT_EQ(newest->label->text, text) << "the newest is last in the layer: drawn on top";
        EXPECT_EQ(newest->local.position.x, 0.0f);
        EXPECT_EQ(newest->local.position.y, 0.0f);
        EXPECT_EQ(newest->label->color.a, 0) << "it starts unseen";
        ++next;
      }
      most_up = std::max(most_up, canvas.toasts_up());
      f.frames(1, 0.01f);
    }
    EXPECT_EQ(most_up, c.shown_at.size());
    EXPECT_EQ(canvas.toasts_up(), 0u);
    f.frames(1, 0.01f);  // the scene lets the last one go at the end of a frame
    EXPECT_TRUE(toasts_in_layer().empty());

    std::map<int, std::vector<std::pair<std::string, double>>> seen;  // by toast
    const std::regex n(R"re("n":([0-9]+))re"), state(R"re("state":"([a-z]+)")re"), real(R"re("real":([0-9.e+-]+))re");
    for (const std::string& l : f.lines) {
      if (l.find(R"("ev":"toast")") == std::string::npos) continue;
      std::smatch m, s, t;
      ASSERT_TRUE(std::regex_search(l, m, n) && std::regex_search(l, s, state) && std::regex_search(l, t, real)) << l;
      seen[std::stoi(m[1])].emplace_back(s[1], std::stod(t[1]));
    }
    ASSERT_EQ(seen.size(), c.shown_at.size());
    std::size_t k = 0;
    for (const auto& [serial, events] : seen) {
      SCOPED_TRACE("toast " + std::to_string(k));
      ASSERT_EQ(events.size(), std::size(timeline));
      for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, timeline[i].first);
        EXPECT_NEAR(events[i].second - start, c.shown_at[k] + timeline[i].second, 0.011) << events[i].first;
      }
      ++k;
    }
  }
}

// The pop tip takes a tap only from the end of its fade-in to the start of its fade-out: a tap then
// hides it; one before or after passes it by.
TEST_F(KitCanvasTest, ATapOnThePopTipHidesItWhileItTakesInput) {
  struct Case {
    const char* name;
    double tap_at;  // seconds of real time after the tip was set off
    bool hides;
  };
  const Case cases[] = {
      {"during the fade-in", 0.1, false},         {"as it is fully up", 0.25, true},
      {"late in its hold", 10.1, true},           {"during the fade-out", 10.3, false},
      {"faded out, still in place", 11.0, false},
  };
  f.engine.set_time_scale(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show_tip();
    f.lines.clear();
    const double start = f.engine.clocks().unscaled_time;
    while (since(start) + 1e-6 < c.tap_at) f.frames(1, 0.01f);
    tap("m_PopCountTimeTipView");
    EXPECT_EQ(active("m_PopCountTimeTipView"), !c.hides);
    EXPECT_EQ(trace().find(R"("ev":"tip","state":"hidden")") != std::string::npos, c.hides);
    if (!c.hides) {
      // What it was doing goes on: the fade-out still comes (or came) at 10.2 s.
      while (since(start) < 10.5) f.frames(1, 0.01f);
      EXPECT_NE(trace().find(R"("ev":"tip","state":"faded")"), std::string::npos);
    }
    canvas.dismissCountTimePop();
  }
}

// By keys, on a screen whose buttons take the focus: the pop tip joins the focus order only while it
// takes input, never takes the focus by itself (not even from a screen mounted after the canvas), and
// Return on it hides it and hands the focus back to the screen.
TEST_F(KitCanvasTest, TheKeysReachThePopTipThroughTheFocusWhileItTakesInput) {
  ButtonFocus& focus = f.engine.buttons().focus();
  const auto in_order = [&](Handle h) {
    const std::vector<Handle> order = focus.order();
    return std::find(order.begin(), order.end(), h) != order.end();
  };
  show_tip();
  f.frames(5, 0.01f);
  const Handle tip = handle("m_PopCountTimeTipView");
  EXPECT_FALSE(in_order(tip)) << "fading in";
  f.frames(20, 0.01f);
  // The screen comes after the canvas in the tree, as one loaded while the tip is up does.
  int plays = 0;
  f.engine.ops().add("Test", "play", [&] { ++plays; });
  const Handle play = f.engine.scene().create("Play");
  f.engine.scene().get(play)->button = Button{true, {2.0f, 1.0f}, "", "", "Test.play"};
  focus.set_open(true);
  f.frames(1, 0.01f);
  EXPECT_TRUE(in_order(tip));
  EXPECT_EQ(focus.focused(), play) << "the tip does not take a fresh focus";
  press(Key::Up);
  EXPECT_EQ(focus.focused(), tip);
  press(Key::Return);
  EXPECT_FALSE(active("m_PopCountTimeTipView"));
  EXPECT_EQ(plays, 0);
  f.frames(1, 0.01f);
  EXPECT_EQ(focus.focused(), play);
  press(Key::Return);
  EXPECT_EQ(plays, 1);
  f.engine.ops().remove_target("Test");
}

}  // namespace
}  // namespace zentrip::aak
