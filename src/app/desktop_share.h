// The desktop's share sheet: the image and the text saved in the data folder, the text on the
// clipboard, addresses opened in the system browser (never in a headless run). The screenshot is
// written by whichever renderer draws the frame, windowed or headless.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/durable_files.h"
#include "platform/share_sheet.h"

namespace zentrip::app {

class DesktopShare final : public ShareSheet {
 public:
  static constexpr const char* kTextFile = "share.txt";

  DesktopShare(DurableFiles& files, const Log& log, std::string data_dir, bool headless)
      : files_(files), log_(log), data_dir_(std::move(data_dir)), headless_(headless) {}

  std::string data_folder() const override { return data_dir_; }
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  void capture_next_frame(const std::string& path) override { pending_ = path; }
  bool share(const std::string& text, const std::string& url, const std::string& image_path) override;
  void copy_text(const std::string& text) override;
  void open_url(const std::string& url) override;

  bool capture_pending() const { return pending_.has_value(); }
  // After a frame is drawn: writes the screenshot a share asked for through `save_png`, aside and
  // then renamed.
  void after_render(const std::function<bool(const std::string&)>& save_png);

 private:
  DurableFiles& files_;
  const Log& log_;
  std::string data_dir_;
  bool headless_;
  std::optional<std::string> pending_;
};

}  // namespace zentrip::app
