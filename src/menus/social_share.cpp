// The share sequence, the desktop's share panel and the browser post.
#include "menus/social_share.h"

#include "engine/engine.h"
#include "platform/share_sheet.h"
#include "state/game_numbers.h"
#include "state/request_arrays.h"

namespace zentrip::menus {

SocialC::SocialC(SocialLinks links) : l_(std::move(links)) { URL = l_.links.publisher_site; }

void SocialC::bind() {
  Engine& e = *l_.engine;
  panel_ = e.scene().find(kPanel);
  path_label_ = e.scene().find(std::string(kPanel) + "/Path");
  if (panel_.is_null() || path_label_.is_null()) e.log().warning("[SocialC] the layout has no share panel");
}

void SocialC::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("SocialC", "Share", [this] { Share(); });
  ops.add("SocialC", "openImage", [this] { openImage(); });
  ops.add("SocialC", "copyText", [this] { copyText(); });
  ops.add("SocialC", "post", [this] { post(); });
  ops.add("SocialC", "close", [this] { close(); });
  // The round's browser post: the round object's operation, composed here beside the other texts.
  ops.add("main", "tui", [this] { tui(); });
}

void SocialC::Share() {
  l_.se->request(state::cue::kTap);
  Engine& e = *l_.engine;
  if (l_.sheet == nullptr) {
    e.log().warning("[SocialC] this build has no share sheet");
    return;
  }
  // One share at a time: a second tap while the image is being written waits for the first.
  if (waiting_) {
    e.log().info("[SocialC] a share is under way");
    return;
  }
  image_ = l_.sheet->data_folder() + "/" + kImage;
  l_.sheet->remove_file(image_);
  l_.sheet->capture_next_frame(image_);
  waiting_ = true;
  e.trace().emit(TraceEvent("share").add("step", "capture").add("image", kImage));
}

void SocialC::update(float, float) {
  if (!waiting_ || !l_.sheet->file_exists(image_)) return;
  waiting_ = false;
  text = share_text(l_.sabutai(), l_.result());
  URL = address_part(l_.links.share);
  Engine& e = *l_.engine;
  e.trace().emit(TraceEvent("share").add("step", "sheet").add("text", text).add("url", URL));
  if (l_.sheet->share(text, URL, image_)) return;
  // No sheet of the platform's own: the text is on the clipboard and the panel offers the rest.
  if (SceneObject* o = e.scene().get(path_label_); o && o->label) {
    o->label->plain = true;
    o->label->text = image_;
  }
  e.show(panel_, true);
}

void SocialC::open(const std::string& url) {
  l_.engine->trace().emit(TraceEvent("url").add("url", url));
  if (l_.sheet != nullptr) l_.sheet->open_url(url);
}

void SocialC::openImage() { open("file://" + image_); }

void SocialC::copyText() {
  if (l_.sheet != nullptr) l_.sheet->copy_text(text + URL);
  l_.engine->trace().emit(TraceEvent("share").add("step", "copied"));
}

void SocialC::post() { open(compose_url(l_.links.share, text + URL)); }

void SocialC::close() { l_.engine->show(panel_, false); }

void SocialC::tui() {
  const RoundPost p = l_.post();
  open(compose_url(l_.links.share, post_text(p.syou, p.score, p.dodges, p.exits, l_.links.share)));
}

}  // namespace zentrip::menus
