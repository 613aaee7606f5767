// SDL_OpenURL hands the address to the desktop (xdg-open on Linux).
#include "platform/sdl/sdl_url_opener.h"

#include <SDL.h>

namespace zentrip {

bool SdlUrlOpener::open(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace zentrip
