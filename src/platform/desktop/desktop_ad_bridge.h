// The desktop's stand-in of the framework's Java ad bridge: a sponsor break for rewarded videos (a
// count-down on real time with a close button), a banner strip in the band below the scene and a
// full-screen card for interstitials, each showing one of our own house promotions. It answers with
// the bridge's messages, always from its own update, so they arrive in a later frame's step 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "platform/desktop/desktop_java_bridge.h"

namespace zentrip {

class Engine;

// How the stand-in's videos end: played out, nothing to show, a failed playback, or played out with
// the close report sent twice (a fault some networks have).
enum class AdVideoMode { Ok, NoFill, Fail, CloseTwice };
std::optional<AdVideoMode> parse_ad_video_mode(std::string_view s);

struct HousePromotion {
  std::string title, text;
  std::string art;  // a sprite texture of the game's own
};

// The words and objects the stand-in shows, bound once the game screen is loaded.
struct AdBridgeObjects {
  Handle sponsor, sponsor_count, sponsor_title, sponsor_text, sponsor_art;
  std::string count_format = "{n}";  // "{n}" stands for the seconds left
  Handle banner, banner_title, banner_art;
  Handle card, card_title, card_text, card_art;
  std::vector<HousePromotion> promotions;
};

class DesktopAdBridge final : public JavaClassHost, public Behaviour {
 public:
  static constexpr std::string_view kClass = "com.orlune.lumakit_adsdk.lkadsdkvexabridge.VexaBridge";
  static constexpr float kVideoSeconds = 5.0f;
  static constexpr float kFailAfterSeconds = 1.0f;
  static constexpr float kBannerTurnSeconds = 8.0f;
  static constexpr double kInterstitialSpacing = 30.0;

  DesktopAdBridge(Engine& engine, DesktopJavaBridge& bridge);
  ~DesktopAdBridge() override;
  DesktopAdBridge(const DesktopAdBridge&) = delete;
  DesktopAdBridge& operator=(const DesktopAdBridge&) = delete;

  // Hosts the stand-in under the bridge's class name and registers its buttons' operations.
  void host_on(DesktopJavaBridge& bridge);
  void bind(AdBridgeObjects objects) { o_ = std::move(objects); }
  void set_video_mode(AdVideoMode mode) { mode_ = mode; }

  JavaResult call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) override;
  JavaResult call_instance(std::string_view method, JavaType returns, std::span<const JavaArg> args) override;
  void update(float dt, float unscaled_dt) override;

  // The sponsor break's close button (also the back key and the pad's B through the focus).
  void close_video();
  // A script's "the video played to its end now".
  void complete_video();
  void close_card();
  bool video_up() const { return video_ != Video::None; }
  bool card_up() const { return card_; }
  bool banner_up() const { return banner_shown_; }

 private:
  enum class Video { None, Opening, Counting };
  void show_video();
  void show_card(bool spaced);
  void set_banner(bool on);
  void end_video(bool paid);
  void send(std::string_view method);
  void show_promotion(Handle title, Handle text, Handle art, std::size_t index);
  void show_count();
  void trace(std::string_view field, std::string_view value);

  Engine& engine_;
  DesktopJavaBridge& bridge_;
  AdBridgeObjects o_;
  AdVideoMode mode_ = AdVideoMode::Ok;
  std::vector<JavaMessage> outbox_;  // posted at the end of this stand-in's update
  Video video_ = Video::None;
  uint64_t video_frame_ = 0;
  float left_ = 0.0f;
  int shown_count_ = -1;
  bool paused_ = false;  // SEND_GAME_PAUSE went out for what is up now
  bool card_ = false;
  bool card_paused_ = false;
  uint64_t card_frame_ = 0;
  double last_card_closed_ = -1.0;
  bool failed_show_waits_ = false;  // a refused or unfilled show's failure goes out next update
  int32_t gravity_ = 80;
  bool banner_wanted_ = false;
  bool banner_shown_ = false;
  float banner_turn_ = 0.0f;
  std::size_t promo_ = 0;
};

}  // namespace zentrip
