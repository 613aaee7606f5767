// The kit's texts and test switches for the run: built-in texts that the server's message table may
// replace (never stored), the app's bundle id, and the simulated-login switch of test fixtures.
#pragma once

#include <cstdint>
#include <string>

#include "compliance/response_data.h"

namespace zentrip::aak {

class CommonConfig {
 public:
  static constexpr const char* kDefaultBundleId = "com.abc.def";

  std::string bundleId = kDefaultBundleId;  // set by the kit's init to the app's package id
  bool enablePopupTips = false;
  bool useSimulateLoginData = false;  // test fixtures only
  int32_t simulateLoginAge = 11;
  int32_t simulateLoginRestrictType = 2;

  const std::string& getMentionMessage() const { return mentionMessage_; }
  const std::string& getUnidentifyMessage() const { return unidentifyMessage_; }
  const std::string& getStrictLoginMessage() const { return strictLoginMessage_; }
  const std::string& getDenyLoginMessage() const { return denyLoginMessage_; }
  const std::string& getStrictRemainMessage() const { return strictRemainMessage_; }
  const std::string& getStrictLimitMessage() const { return strictLimitMessage_; }
  const std::string& getMentionTitle() const { return mentionTitle_; }
  const std::string& getMentionTitle2() const { return mentionTitle2_; }

  // Replaces each text whose key the map holds.
  void updateFromMaps(const MessageTable& map);

 private:
  std::string mentionMessage_ =
      "根据《国家新闻出版署关于防止未成年人沉迷网络游戏工作的通知》以及《国家新闻出版署关于进一步严格管理切实防止未成年"
      "人"
      "沉迷网络游戏的通知》。";
  std::string unidentifyMessage_ =
      "您当前为未实名账号。根据《国家新闻出版署关于防止未成年人沉迷网络游戏工作的通知》以及《国家新闻出版署关于进一步严"
      "格管理切实防止未成年人沉迷网络游戏的通知》），需要登记实名信息后才可进行游戏。";
  std::string strictLoginMessage_ =
      "您当前为未成年账号。未成年人用户仅可周五、周六、周日和法定节假日每日20时至21时体验游戏，其他时间段禁用，请合理"
      "安排游戏时间，做适当身体活动。";
  std::string denyLoginMessage_ = "您处于禁用时间段登陆，系统将强制下线休息，请合理安排游戏时间，注意休息。";
  std::string strictRemainMessage_ = "您当前为未成年账号，距离健康保护时间还剩余#分钟#，请注意适当休息。";
  std::string strictLimitMessage_ = "您已处于禁用时间段，系统将强制下线休息，请合理安排游戏时间，注意休息。";
  std::string mentionTitle_ = "温馨提示";
  std::string mentionTitle2_ = "健康游戏提示";
};

}  // namespace zentrip::aak
