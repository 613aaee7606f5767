// A shared library opened on first need through SDL's loader, for code paths most runs never take
// (fontconfig when a font is not at its Debian path, libjpeg for a share image): linked normally, each
// would be mapped and relocated before main in every run.
#pragma once

#include <SDL2/SDL_loadso.h>

#include <cstring>
#include <string>

namespace zentrip {

class SdlLibrary {
 public:
  SdlLibrary() = default;
  // Left loaded: what it allocated may still be reachable at exit (fontconfig keeps its caches), and
  // the leak checker can only tell whose memory that is while the library is mapped.
  ~SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

  // Opens `soname`, once: a second call finds it open.
  bool open(const char* soname) {
    if (handle_ != nullptr) return true;
    handle_ = SDL_LoadObject(soname);
    if (handle_ == nullptr) error_ = std::string("cannot load ") + soname + ": " + SDL_GetError();
    return handle_ != nullptr;
  }
  // Binds `fn` to the library's function of that name; on a miss the library is closed again.
  template <class Fn>
  bool bind(Fn*& fn, const char* name) {
    void* address = handle_ != nullptr ? SDL_LoadFunction(handle_, name) : nullptr;
    static_assert(sizeof(fn) == sizeof(address));
    std::memcpy(&fn, &address, sizeof fn);  // an object pointer to a function pointer, as dlsym's users do
    if (fn == nullptr && handle_ != nullptr) {
      error_ = std::string("the library has no ") + name;
      close();
    }
    return fn != nullptr;
  }
  bool is_open() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  // Only before anything was called: a library missing a function is unloaded at once.
  void close() {
    if (handle_ != nullptr) SDL_UnloadObject(handle_);
    handle_ = nullptr;
  }

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace zentrip
