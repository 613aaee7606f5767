// Where the game keeps its files: the player's data directory, or a fresh temporary one for
// headless runs, optionally seeded from a fixture folder.
#pragma once

#include <string>

namespace zentrip::app {

class DataDir {
 public:
  // `given` empty: headless runs get a fresh temporary directory (removed at exit), the game the
  // player's $XDG_DATA_HOME/zentrip.
  DataDir(const std::string& given, bool headless, std::string& error);
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Copies every regular file of `fixture` into the directory.
  bool copy_fixture(const std::string& fixture, std::string& error);

 private:
  std::string path_;
  bool temporary_ = false;
};

// The package next to the binary, in the build tree or in the installed share folder.
std::string find_package(const std::string& given, const std::string& argv0);

}  // namespace zentrip::app
