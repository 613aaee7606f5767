// Sharing on the desktop.
#include "app/desktop_share.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <span>

namespace zentrip::app {

void DesktopShare::remove_file(const std::string& path) {
  if (const FileOutcome r = files_.remove(path); !r.ok) log_.warning("[share] cannot remove " + path + ": " + r.error);
}

bool DesktopShare::file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void DesktopShare::after_render(const std::function<bool(const std::string&)>& save_png) {
  if (!pending_) return;
  const std::string path = *pending_;
  pending_.reset();
  // "Exists" must mean "complete": the share waits for the name, so the PNG is renamed into it.
  const std::string aside = path + std::string(DurableFiles::kTempSuffix);
  if (!save_png(aside) || std::rename(aside.c_str(), path.c_str()) != 0) {
    log_.error("[share] the screenshot " + path + " was not written");
  }
}

bool DesktopShare::share(const std::string& text, const std::string& url, const std::string&) {
  const std::string all = text + url;
  const auto* bytes = reinterpret_cast<const std::byte*>(all.data());
  if (const FileOutcome r = files_.write_atomic(data_dir_ + "/" + kTextFile, std::span(bytes, all.size())); !r.ok)
    log_.warning(std::string("[share] cannot write ") + kTextFile + ": " + r.error);
  copy_text(all);
  return false;  // the game's own panel offers the image, the text and the post
}

void DesktopShare::copy_text(const std::string& text) {
  if (headless_) return;  // no window, no clipboard: the text file holds it
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0)
    log_.warning("[share] the clipboard is not available");
}

void DesktopShare::open_url(const std::string& url) {
  if (headless_) return;  // a test asks for addresses; only a player's window opens them
  if (SDL_OpenURL(url.c_str()) != 0) log_.warning(std::string("[share] cannot open an address: ") + SDL_GetError());
}

}  // namespace zentrip::app
