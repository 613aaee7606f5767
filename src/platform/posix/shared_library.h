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

// Opens `soname` and fills a table of its calls with `bind(handle, table, error)`. On a miss the
// library is closed again (nothing of it was called yet), `error` names it, and `table` is untouched.
template <class Table, class Bind>
bool open_call_table(const char* soname, Table& table, std::string& error, Bind bind) {
  void* handle = open_shared_library(soname, error);
  if (handle == nullptr) return false;
  Table calls;
  if (!bind(handle, calls, error)) {
    error = std::string(soname) + ": " + error;
    close_shared_library(handle);
    return false;
  }
  table = calls;
  return true;
}

}  // namespace zentrip
