// The share object `SocialC`: a screenshot of the next frame and the text about the current result,
// handed to the platform's sheet; where the platform has none, a small panel offers to open the
// image, copy the text or post it. `tui` composes the browser post and opens its address.
#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "menus/game_consts.h"
#include "menus/share_text.h"

namespace zentrip {
class Engine;
class ShareSheet;
}  // namespace zentrip

namespace zentrip::state {
struct SoundRequests;
}

namespace zentrip::menus {

struct RoundPost {
  std::string syou;
  int score = 0;
  int dodges = 0;
  int exits = 0;
};

struct SocialLinks {
  Engine* engine = nullptr;
  state::SoundRequests* se = nullptr;
  ShareSheet* sheet = nullptr;  // none: sharing is logged and does nothing
  std::function<ShareResult()> result;
  std::function<std::string()> sabutai;
  std::function<RoundPost()> post;
  LinkSettings links;
};

class SocialC final : public Behaviour {
 public:
  static constexpr const char* kImage = "image.png";
  static constexpr const char* kPanel = "Share/Panel";

  explicit SocialC(SocialLinks links);

  void bind();
  void register_operations();

  void Share();
  void tui();
  // The desktop panel's choices; nothing is opened but by them.
  void openImage();
  void copyText();
  void post();
  void close();

  // Waits frame by frame for the screenshot, then hands the share over.
  void update(float dt, float unscaled_dt) override;

  std::string text;
  std::string URL;
  bool busy() const { return waiting_; }
  const std::string& image_path() const { return image_; }

 private:
  void open(const std::string& url);

  SocialLinks l_;
  bool waiting_ = false;
  std::string image_;
  Handle panel_;
  Handle path_label_;
};

}  // namespace zentrip::menus
