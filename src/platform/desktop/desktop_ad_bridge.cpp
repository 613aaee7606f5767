// The ad bridge stand-in's screens and the order of its answers.
#include "platform/desktop/desktop_ad_bridge.h"

#include <cmath>

#include "engine/engine.h"

namespace zentrip {

namespace {
// Plays an ad provider for the game: calls on the hosted class open or hide screens, and callback
// messages report what became of them. call_instance turns a method name into a video, a card or a
// banner wish; update then moves the video from Opening to Counting to its end, applies the banner
// wish and sends the pauses. Buttons and scripts act through close_video, close_card and
// complete_video. Messages gather in outbox_, which only update hands to the bridge, so nothing is
// answered until host_on has registered the object. Video and card exclude each other, while the
// banner runs beside them.
constexpr const char* kSdkObject = "LKADVexaMgr";
constexpr const char* kManagerObject = "LumakitAdMgr";
constexpr int32_t kTop = 48;
constexpr int32_t kBottom = 80;

bool is_manager_message(std::string_view method) { return method == "SEND_GAME_PAUSE" || method == "SEND_GAME_LIVE"; }
}  // namespace

std::optional<AdVideoMode> parse_ad_video_mode(std::string_view s) {
  if (s == "ok") return AdVideoMode::Ok;
  if (s == "no-fill") return AdVideoMode::NoFill;
  if (s == "fail") return AdVideoMode::Fail;
  if (s == "close-twice") return AdVideoMode::CloseTwice;
  return std::nullopt;
}

DesktopAdBridge::DesktopAdBridge(Engine& engine, DesktopJavaBridge& bridge) : engine_(engine), bridge_(bridge) {}

DesktopAdBridge::~DesktopAdBridge() {
  // Undoes host_on: the engine holds this pointer and the operations captured it, so both must go
  // before the object does.
  engine_.remove_update(this);
  engine_.ops().remove_target("AdBridge");
  engine_.ops().remove_target("SponsorBreak");
  engine_.ops().remove_target("AdCard");
}

void DesktopAdBridge::host_on(DesktopJavaBridge& bridge) {
  bridge.host(kClass, *this);
  // Step 4: what it sends there is delivered in the next frame's step 3.
  engine_.add_update(UpdateSlot::Components, this);
  engine_.ops().add("SponsorBreak", "close", [this] { close_video(); });
  engine_.ops().add("AdCard", "close", [this] { close_card(); });
  // What a runner script may do; no button sends these.
  engine_.ops().add("AdBridge", "complete", [this] { complete_video(); });
  engine_.ops().add("AdBridge", "close", [this] {
    close_video();
    close_card();
  });
  // An argument that is no string or an unknown word leaves the mode as it was. The mode is read
  // again when a video ends, so a change during playback alters its outcome but not its remaining
  // time.
  engine_.ops().add("AdBridge", "video", [this](const OpArg& arg) {
    const std::string* s = std::get_if<std::string>(&arg);
    if (const auto m = s ? parse_ad_video_mode(*s) : std::nullopt) mode_ = *m;
  });
}

JavaResult DesktopAdBridge::call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) {
  if (method == "GetInstance" && returns == JavaType::Object && takes<>(args)) {
    return JavaResult::of(bridge_.object_of(kClass));
  }
  return JavaResult::failure("java.lang.NoSuchMethodError: " + std::string(method));
}

JavaResult DesktopAdBridge::call_instance(std::string_view method, JavaType returns, std::span<const JavaArg> args) {
  const auto fail = [&] { return JavaResult::failure("java.lang.NoSuchMethodError: " + std::string(method)); };
  if (returns != JavaType::Void) return fail();
  if (method == "reportCustomEvent") {
    if (!takes<std::string, std::string>(args)) return fail();
    return JavaResult::done();
  }
  if (method == "setBannerLayoutGravity") {
    if (!takes<int32_t>(args)) return fail();
    const int32_t g = std::get<int32_t>(args[0]);
    // The band lies below the scene; a top banner would cover the play area, so it stays below.
    if (g != kBottom) engine_.log().info("[ad bridge] banner gravity " + std::to_string(g) + ": drawn in the band");
    gravity_ = g == kTop ? kTop : kBottom;
    return JavaResult::done();
  }
  // The methods that take arguments are handled above; from here on any argument makes the call
  // fail like an unknown method.
  if (!takes<>(args)) return fail();
  if (method == "initialize" || method == "enableDebugOutput") return JavaResult::done();
  if (method == "showTestPanel") {
    engine_.log().info("[ad bridge] test panel: the desktop has none");
    return JavaResult::done();
  }
  if (method == "showVideoAd") {
    show_video();
  } else if (method == "showInterstitialAd") {
    show_card(false);
  } else if (method == "showInterstitialAdWithTimeInterval") {
    show_card(true);
  } else if (method == "showBannerAd") {
    banner_wanted_ = true;
  } else if (method == "hideBannerAd") {
    banner_wanted_ = false;
  } else {
    return fail();
  }
  return JavaResult::done();
}

void DesktopAdBridge::trace(std::string_view field, std::string_view value) {
  engine_.trace().emit(TraceEvent("ad").add(field, value));
}

void DesktopAdBridge::send(std::string_view method) {
  outbox_.push_back(JavaMessage{is_manager_message(method) ? kManagerObject : kSdkObject, std::string(method), ""});
}

// The index wraps, so with 3 promotions index 4 shows the second one (4 % 3 = 1). With no
// promotions the objects keep what they show.
void DesktopAdBridge::show_promotion(Handle title, Handle text, Handle art, std::size_t index) {
  if (o_.promotions.empty()) return;
  const HousePromotion& p = o_.promotions[index % o_.promotions.size()];
  SceneGraph& scene = engine_.scene();
  if (SceneObject* t = scene.get(title); t && t->label) t->label->text = p.title;
  if (SceneObject* t = scene.get(text); t && t->label) t->label->text = p.text;
  if (SceneObject* a = scene.get(art); a && a->sprite) a->sprite->texture = p.art;
}

void DesktopAdBridge::show_video() {
  // A refusal leaves the screen that is up alone. The flag holds one failure, so two refused shows
  // before the next update are answered by a single callback.
  if (video_ != Video::None || card_ || mode_ == AdVideoMode::NoFill) {
    trace("video", video_ != Video::None || card_ ? "busy" : "no-fill");
    failed_show_waits_ = true;
    return;
  }
  video_ = Video::Opening;
  video_frame_ = engine_.clocks().frame;
  left_ = mode_ == AdVideoMode::Fail ? kFailAfterSeconds : kVideoSeconds;
  // No count is ever negative, so -1 makes show_count write the text even if the last video ended
  // on the same number.
  shown_count_ = -1;
  show_promotion(o_.sponsor_title, o_.sponsor_text, o_.sponsor_art, promo_++);
  engine_.show(o_.sponsor, true);
  trace("video", "open");
  show_count();
}

void DesktopAdBridge::show_card(bool spaced) {
  const double now = engine_.clocks().unscaled_time;
  // Spacing runs on unscaled time from the last close, and -1 means no card has closed yet. After
  // a close at 100 s, a spaced show at 120 s is refused and one at 130 s is allowed.
  const bool too_soon = spaced && last_card_closed_ >= 0.0 && now - last_card_closed_ < kInterstitialSpacing;
  if (video_ != Video::None || card_ || too_soon) {
    trace("interstitial", "refused");
    failed_show_waits_ = true;
    return;
  }
  card_ = true;
  card_paused_ = false;
  card_frame_ = engine_.clocks().frame;
  show_promotion(o_.card_title, o_.card_text, o_.card_art, promo_++);
  engine_.show(o_.card, true);
  trace("interstitial", "shown");
}

void DesktopAdBridge::close_card() {
  if (!card_) return;
  card_ = false;
  last_card_closed_ = engine_.clocks().unscaled_time;
  engine_.show(o_.card, false);
  trace("interstitial", "closed");
  // A card closed before update sent its pause gets no resume message, so the game sees pause and
  // resume only in pairs.
  if (card_paused_) send("SEND_GAME_LIVE");
  send("onADCloseCallback");
  card_paused_ = false;
}

void DesktopAdBridge::close_video() {
  if (video_ == Video::None) return;
  trace("video", "closed");
  end_video(false);
}

void DesktopAdBridge::complete_video() {
  // Only the time runs out here; update ends the video. One still Opening goes through its pause
  // first, and in Fail mode the end is still a failure.
  if (video_ != Video::None) left_ = 0.0f;
}

// The resume message goes out before the result, and only if a pause was sent. An early close by
// the player arrives with paid false and so reports a failed show, without the complete or close
// callbacks.
void DesktopAdBridge::end_video(bool paid) {
  video_ = Video::None;
  engine_.show(o_.sponsor, false);
  if (paused_) send("SEND_GAME_LIVE");
  paused_ = false;
  if (paid) {
    send("onADCompleteCallback");
    send("onADCloseCallback");
    if (mode_ == AdVideoMode::CloseTwice) send("onADCloseCallback");
  } else {
    send("onShowFailedCallback");
  }
}

void DesktopAdBridge::show_count() {
  // Rounding up keeps 5 on screen at 4.2 s and 1 at 0.3 s; update ends the video at zero before it
  // would show 0.
  const int n = static_cast<int>(std::ceil(std::max(left_, 0.0f)));
  if (n == shown_count_) return;
  shown_count_ = n;
  if (SceneObject* t = engine_.scene().get(o_.sponsor_count); t && t->label) {
    std::string text = o_.count_format;
    const std::size_t at = text.find("{n}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    t->label->text = std::move(text);
  }
}

void DesktopAdBridge::set_banner(bool on) {
  // Callbacks follow changes only: a banner shown and hidden again between two updates sends
  // nothing.
  if (on == banner_shown_) return;
  banner_shown_ = on;
  if (on) {
    banner_turn_ = kBannerTurnSeconds;
    show_promotion(o_.banner_title, {}, o_.banner_art, promo_);
  }
  engine_.show(o_.banner, on);
  trace("banner", on ? "shown" : "hidden");
  send(on ? "onBannerShowCallback" : "onBannerCloseCallback");
}

void DesktopAdBridge::update(float, float unscaled_dt) {
  const uint64_t frame = engine_.clocks().frame;
  if (failed_show_waits_) {
    failed_show_waits_ = false;
    send("onShowFailedCallback");
  }
  set_banner(banner_wanted_);
  if (banner_shown_) {
    banner_turn_ -= unscaled_dt;
    if (banner_turn_ <= 0.0f) {
      // The timer restarts in full instead of carrying the overrun, so one long frame turns the
      // banner by one promotion.
      banner_turn_ = kBannerTurnSeconds;
      show_promotion(o_.banner_title, {}, o_.banner_art, ++promo_);
    }
  }
  if (card_ && !card_paused_ && frame > card_frame_) {
    card_paused_ = true;
    send("SEND_GAME_PAUSE");
  }
  // For a show in frame 100 the pause waits for frame 101 at the earliest. The else keeps that
  // update from using up time, so the countdown starts with the one after.
  if (video_ == Video::Opening && frame > video_frame_) {
    // The real bridge pauses once the video is on screen, never inside the show call.
    video_ = Video::Counting;
    paused_ = true;
    send("SEND_GAME_PAUSE");
  } else if (video_ == Video::Counting) {
    left_ -= unscaled_dt;
    if (left_ <= 0.0f) {
      trace("video", mode_ == AdVideoMode::Fail ? "failed" : "paid");
      end_video(mode_ != AdVideoMode::Fail);
    } else {
      show_count();
    }
  }
  // Messages leave in the order they were queued, so those from a button pressed since the last
  // update go ahead of this update's own.
  for (JavaMessage& m : outbox_) bridge_.post(std::move(m));
  outbox_.clear();
}

}  // namespace zentrip
