// The desktop Java bridge with the utility stand-in: calls with the framework's argument lists work,
// anything else fails into the caller's fallback, the activity has no methods, messages wait a frame.
#include <gtest/gtest.h>

#include <vector>

#include "unit/device/device_test_support.h"

namespace zentrip {
namespace {

// Exercises the desktop Java bridge from both sides. Calls through the core wrapper show what game
// code sees, where a failed call becomes a fallback value and a logged warning, while direct
// call_static calls expose the ok flag and the error text. The last test uses a bare bridge to
// check its message queue, which is filled by post and emptied by deliver_messages.
TEST(DesktopBridgeTest, UtilityCallsAnswerWithTheDesktopFacts) {
  devicetest::DeviceRig rig;
  EXPECT_EQ(rig.core.GetAppName(), "Zentrip");
  EXPECT_EQ(rig.core.GetAppVersion(), "0.1.0");
  EXPECT_TRUE(rig.core.IsDebugVersion());
  // The text is 11 bytes in UTF-8, 8 for "zentrip " and 3 for the Chinese character, hence 16
  // Base64 characters with one pad.
  EXPECT_EQ(rig.core.EncodeBase64("zentrip 中"), "emVudHJpcCDkuK0=");
  EXPECT_EQ(rig.core.DecodeBase64("emVudHJpcCDkuK0="), "zentrip 中");
  EXPECT_EQ(rig.core.DecodeBase64("not base64!"), "");
  EXPECT_FALSE(rig.core.JoinQQGroup());
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "decodeBase64 failed"), 1) << rig.logs.dump();
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "joinQQGroup failed"), 1) << rig.logs.dump();
}

TEST(DesktopBridgeTest, UnknownClassesAndWrongSignaturesFail) {
  devicetest::DeviceRig rig;
  const JavaObject activity = rig.bridge.current_activity();
  // The rows below keep pointers from utility.c_str(), so this string must stay alive and
  // unchanged until the loop ends.
  const std::string utility(LKCoreUtils::JAVA_CLASS);
  struct Call {
    const char* klass;
    const char* method;
    JavaType returns;
    JavaArgs args;
  };
  // The broadcastCommand row passes 1003 as a string; the call after the loop differs only in
  // passing an int32_t and succeeds, which pins the failure on the argument type.
  const std::vector<Call> calls = {
      {"com.example.Missing", "getAppName", JavaType::String, {activity}},
      {utility.c_str(), "getAppName", JavaType::String, {}},                      // no activity
      {utility.c_str(), "getAppName", JavaType::Bool, {activity}},                // wrong return type
      {utility.c_str(), "getAppName", JavaType::String, {JavaObject{}}},          // null activity
      {utility.c_str(), "readTextFileFromAssets", JavaType::String, {activity}},  // missing file name
      {utility.c_str(), "broadcastCommand", JavaType::Void, {activity, std::string("1003"), std::string("x")}},
      {utility.c_str(), "noSuchMethod", JavaType::Void, {}},
  };
  for (const Call& c : calls) {
    const JavaResult r = rig.bridge.call_static(c.klass, c.method, c.returns, c.args);
    EXPECT_FALSE(r.ok) << c.klass << "." << c.method;
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_TRUE(
      rig.bridge.call_static(utility, "broadcastCommand", JavaType::Void, {activity, int32_t{1003}, std::string("x")})
          .ok);
}

TEST(DesktopBridgeTest, QuitGoesThroughTheAppsCallback) {
  devicetest::DeviceRig rig;
  rig.core.ExecApplicationQuit();
  // The rig's quit hook only increments this counter, so the test process keeps running.
  EXPECT_EQ(rig.shared.quits, 1);
  rig.core.ShowAlertDialog("Notice", "Play time is over");
  // The rig leaves the alert hook empty, and the dialog's title and text are then expected as one
  // warning line.
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "[Notice]Play time is over"), 1) << rig.logs.dump();
}

TEST(DesktopBridgeTest, MessagesArriveInOrderAndThosePostedMeanwhileWaitAFrame) {
  DesktopJavaBridge bridge;
  bridge.post({"LKADVexaMgr", "onShowSuccessCallback", "a"});
  bridge.post({"LKADVexaMgr", "onADCloseCallback", "b"});
  std::vector<std::string> got;
  bridge.deliver_messages([&](const JavaMessage& m) {
    got.push_back(m.method + ":" + m.arg);
    // Posting from inside the handler must not extend the running delivery: the first call yields
    // a and b, and the new message comes with the second call. That call yields nothing else, so
    // delivered messages are not repeated.
    if (m.arg == "a") bridge.post({"LumakitAdMgr", "SEND_GAME_LIVE", ""});
  });
  EXPECT_EQ(got, (std::vector<std::string>{"onShowSuccessCallback:a", "onADCloseCallback:b"}));
  got.clear();
  bridge.deliver_messages([&](const JavaMessage& m) { got.push_back(m.object + "." + m.method); });
  EXPECT_EQ(got, (std::vector<std::string>{"LumakitAdMgr.SEND_GAME_LIVE"}));
}

}  // namespace
}  // namespace zentrip
