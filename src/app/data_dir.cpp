// Data directories and the package's location.
#include "app/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zentrip::app {

namespace fs = std::filesystem;

DataDir::DataDir(const std::string& given, bool headless, std::string& error) {
  std::error_code ec;
  if (!given.empty()) {
    path_ = given;
  } else if (headless) {
    std::string tmpl = (fs::temp_directory_path(ec) / "zentrip-run-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      error = "cannot make a temporary data directory";
      return;
    }
    path_ = tmpl;
    temporary_ = true;
    return;
  } else {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    path_ = (xdg && *xdg) ? std::string(xdg) + "/zentrip"
                          : std::string(home ? home : ".") + "/.local/share/zentrip";
  }
  fs::create_directories(path_, ec);
  if (ec) error = "cannot create the data directory " + path_ + ": " + ec.message();
}

DataDir::~DataDir() {
  if (temporary_) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
}

bool DataDir::copy_fixture(const std::string& fixture, std::string& error) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fixture, ec)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), fs::path(path_) / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) break;
  }
  if (ec) {
    error = "cannot copy the fixture " + fixture + ": " + ec.message();
    return false;
  }
  return true;
}

std::string find_package(const std::string& given, const std::string& argv0) {
  if (!given.empty()) return given;
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  const fs::path dir = ec ? fs::path(argv0).parent_path() : self.parent_path();
  for (const fs::path& candidate : {dir / "zentrip.pak", dir.parent_path() / "zentrip.pak",
                                    dir.parent_path().parent_path() / "zentrip.pak",
                                    dir.parent_path() / "share/zentrip/zentrip.pak"}) {
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return (dir / "zentrip.pak").string();
}

}  // namespace zentrip::app
