// The share with a screenshot: the screen (or a given image) written as "screencapture.jpg" under the
// data folder's "/datas", then handed to the share sheet with the text, a moment later.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "framework/device/lk_core_utils.h"
#include "platform/screen_capture.h"

namespace zentrip {

class LumakitNativeShare final : public Behaviour {
 public:
  static constexpr std::string_view kFolder = "/datas";
  static constexpr std::string_view kFileName = "screencapture.jpg";
  static constexpr float kSettleSeconds = 0.2f;  // real time, so a paused game still shares

  // `data_dir` is the app's persistent data folder; the image goes to data_dir + "/datas".
  LumakitNativeShare(Engine& engine, ScreenCapture& capture, ImageFiles& files, LKCoreUtils& core, const Log& log,
                     std::string data_dir);
  ~LumakitNativeShare() override;
  LumakitNativeShare(const LumakitNativeShare&) = delete;
  LumakitNativeShare& operator=(const LumakitNativeShare&) = delete;

  // A share started while another is under way replaces it.
  void ShareScreenShot(std::string_view title, std::string_view desc, std::string_view url);
  // Without an image, the same as ShareScreenShot.
  void ShareTexture(std::string_view title, std::string_view desc, std::string_view url, const RgbaImage* texture);
  void Share(std::string_view title, std::string_view desc, std::string_view url, std::string_view imagePath);

  std::string folder() const { return data_dir_ + std::string(kFolder); }
  std::string image_path() const { return folder() + "/" + std::string(kFileName); }
  bool busy() const { return step_ != Step::Idle; }

  // Runs in the services slot, before the round moves, so the capture shows the frame just drawn.
  void update(float dt, float unscaled_dt) override;

 private:
  enum class Step { Idle, Capture, Settle };
  void start(std::string_view title, std::string_view desc, std::string_view url, std::optional<RgbaImage> image);
  bool write_image();

  Engine& engine_;
  ScreenCapture& capture_;
  ImageFiles& files_;
  LKCoreUtils& core_;
  const Log& log_;
  std::string data_dir_;
  Step step_ = Step::Idle;
  float waited_ = 0.0f;
  std::string title_, desc_, url_;
  std::optional<RgbaImage> given_;
};

}  // namespace zentrip
