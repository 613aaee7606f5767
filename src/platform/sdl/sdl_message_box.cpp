// The error box through SDL's simple message box, which needs no window or video set-up of its own.
#include "platform/sdl/sdl_message_box.h"

#include <SDL2/SDL.h>

namespace zentrip {

void show_error_box(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace zentrip
