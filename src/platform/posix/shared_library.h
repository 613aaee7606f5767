#pragma once
// Libraries opened with dlopen on first need, so they and what they pull in cost nothing at start.
#include <cstring>
#include <string>

namespace zentrip {

// Opens `soname` with its symbols kept out of the global scope; on failure sets `error`.
void* open_shared_library(const char* soname, std::string& error);
void close_shared_library(void* handle);
void* find_symbol(void* handle, const char* name);

// Binds one entry of a table of function pointers; a miss names the symbol in `error`.
template <class Fn>
bool bind_symbol(void* handle, Fn*& fn, const char* name, std::string& error) {
  void* address = find_symbol(handle, name);
  static_assert(sizeof(fn) == sizeof(address));
  std::memcpy(&fn, &address, sizeof fn);  // an object pointer to a function pointer, as dlsym's users do
  if (fn == nullptr) error = std::string("it has no ") + name;
  return fn != nullptr;
}

}  // namespace zentrip
