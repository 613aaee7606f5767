// The share sequence as a frame update: folder, then the capture on the next frame, then the share sheet
// once a frame and 0.2 s of real time have passed. A failed capture or write shares nothing.
#include "framework/device/lumakit_native_share.h"

#include <utility>

namespace zentrip {

LumakitNativeShare::LumakitNativeShare(Engine& engine, ScreenCapture& capture, ImageFiles& files, LKCoreUtils& core,
                                       const Log& log, std::string data_dir)
    : engine_(engine), capture_(capture), files_(files), core_(core), log_(log), data_dir_(std::move(data_dir)) {
  engine_.add_update(UpdateSlot::Services, this);
}

LumakitNativeShare::~LumakitNativeShare() { engine_.remove_update(this); }

void LumakitNativeShare::ShareScreenShot(std::string_view title, std::string_view desc, std::string_view url) {
  start(title, desc, url, std::nullopt);
}

void LumakitNativeShare::ShareTexture(std::string_view title, std::string_view desc, std::string_view url,
                                      const RgbaImage* texture) {
  if (texture == nullptr) {
    ShareScreenShot(title, desc, url);
    return;
  }
  start(title, desc, url, *texture);
}

void LumakitNativeShare::Share(std::string_view title, std::string_view desc, std::string_view url,
                               std::string_view imagePath) {
  core_.SocialShare(title, desc, url, imagePath);
}

void LumakitNativeShare::start(std::string_view title, std::string_view desc, std::string_view url,
                               std::optional<RgbaImage> image) {
  const std::string dir = folder();
  if (!files_.directory_exists(dir)) {
    log_.info("create temp screenshot directory");
    const FileOutcome made = files_.make_directories(dir);
    if (!made.ok) {
      log_.error("[LumakitNativeShare] cannot create " + dir + ": " + made.error);
      step_ = Step::Idle;
      return;
    }
  }
  title_ = title;
  desc_ = desc;
  url_ = url;
  given_ = std::move(image);
  waited_ = 0.0f;
  step_ = Step::Capture;
}

bool LumakitNativeShare::write_image() {
  std::optional<RgbaImage> image;
  if (given_) {
    image = std::move(given_);
  } else {
    // What drawing logs (fonts found, glyphs missing) is the machine's, not game state: off the trace.
    engine_.trace().set_muted(true);
    image = capture_.capture();
    engine_.trace().set_muted(false);
  }
  given_.reset();
  if (!image || !image->well_formed()) {
    log_.error("[LumakitNativeShare] no screenshot to share");
    return false;
  }
  const FileOutcome written = files_.write_jpeg(*image, image_path());
  if (!written.ok) {
    log_.error("[LumakitNativeShare] cannot write " + image_path() + ": " + written.error);
    return false;
  }
  return true;
}

void LumakitNativeShare::update(float /*dt*/, float unscaled_dt) {
  switch (step_) {
    case Step::Idle:
      return;
    case Step::Capture:
      step_ = write_image() ? Step::Settle : Step::Idle;
      return;  // the settling time starts with the next frame
    case Step::Settle:
      waited_ += unscaled_dt;
      if (waited_ < kSettleSeconds) return;
      step_ = Step::Idle;
      Share(title_, desc_, url_, image_path());
      return;
  }
}

}  // namespace zentrip
