// Where the game keeps its files: the player's data directory, or a fresh temporary one for
// headless runs, optionally seeded from a fixture folder; held locked against a second copy.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/folder_lock.h"

namespace zentrip::app {

class DataDir {
 public:
  // `given` empty: headless runs get a fresh temporary directory (removed at exit), the game the
  // player's $XDG_DATA_HOME/zentrip. Folders it makes are private to the user (0700). On failure
  // `error` says why; in_use() tells a second copy of the game apart from other failures.
  DataDir(const std::string& given, bool headless, std::string& error);
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Copies every regular file of `fixture` into the directory.
  bool copy_fixture(const std::string& fixture, std::string& error);
  bool in_use() const { return in_use_; }

 private:
  std::string path_;
  bool temporary_ = false;
  bool in_use_ = false;
  FolderLock lock_;
};

// An XDG base folder: $`var` when it is absolute (a relative one is ignored, as the XDG rules say), else
// $HOME/`home_relative` when HOME is absolute, else empty.
std::string xdg_base_dir(const char* var, std::string_view home_relative);

// Makes `dir` and its missing parents, each new one 0700. False with the reason in `error`.
bool make_private_dirs(const std::string& dir, std::string& error);

// The package: `given`, else the installed share folder beside the binary's folder (../share/zentrip),
// else next to the binary or up to two folders above it (the build tree).
std::string find_package(const std::string& given, const std::string& argv0);
std::string find_package_near(const std::string& given, const std::string& binary_dir);

}  // namespace zentrip::app
