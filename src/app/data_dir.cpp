// Data directories, their lock and the package's location.
#include "app/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zentrip::app {

namespace fs = std::filesystem;

namespace {

// Settles where the saves live and where the package is looked for. The DataDir constructor picks
// a path, makes missing folders, tightens the mode and takes the lock last; an early return leaves
// the folder unlocked with the reason in `error`. The destructor deletes only a temporary folder.
// The package search is independent of all this and creates nothing.
constexpr mode_t kPrivateDir = 0700;

// The saves hold the seed of the analytics id: a folder of ours that others can read is closed.
void close_to_others(const std::string& dir) {
  struct stat st {};
  // lstat does not follow links, so a symlinked folder fails the directory test and keeps its
  // mode, as does one owned by another user.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
  // For example 0755 & 077 is 055, so the folder becomes 0700; one already at 0700 is left alone.
  if ((st.st_mode & 077) != 0) ::chmod(dir.c_str(), kPrivateDir);
}

}  // namespace

std::string xdg_base_dir(const char* var, std::string_view home_relative) {
  if (const char* v = std::getenv(var); v != nullptr && v[0] == '/') return v;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/" + std::string(home_relative);
  }
  return {};
}

bool make_private_dirs(const std::string& dir, std::string& error) {
  fs::path so_far;
  for (const fs::path& part : fs::path(dir)) {
    // "/a/b" is tried as "/", "/a" and "/a/b"; parents that exist answer EEXIST and keep their
    // mode.
    so_far /= part;
    if (::mkdir(so_far.c_str(), kPrivateDir) == 0 || errno == EEXIST) continue;
    error = "cannot create the data directory " + so_far.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  std::error_code ec;
  // EEXIST is also what mkdir reports for a plain file, so the final path still has to be checked.
  if (!fs::is_directory(dir, ec)) {
    error = "the data directory " + dir + " is not a directory";
    return false;
  }
  return true;
}

DataDir::DataDir(const std::string& given, bool headless, std::string& error) {
  std::error_code ec;
  if (!given.empty()) {
    path_ = given;
  } else if (headless) {
    std::string tmpl = (fs::temp_directory_path(ec) / "zentrip-run-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place and creates the folder with mode 0700,
    // which is why make_private_dirs is skipped for it.
    if (mkdtemp(tmpl.data()) == nullptr) {
      error = "cannot make a temporary data directory";
      return;
    }
    path_ = tmpl;
    // Set only once the folder exists, so the destructor cannot remove a path that was not created
    // here.
    temporary_ = true;
  } else {
    const std::string base = xdg_base_dir("XDG_DATA_HOME", ".local/share");
    if (base.empty()) {
      error = "no place for the saves: set HOME (or XDG_DATA_HOME) to an absolute path, or give --data-dir DIR";
      return;
    }
    path_ = base + "/zentrip";
  }
  if (!temporary_ && !make_private_dirs(path_, error)) return;
  // A folder named by the caller keeps its mode.
  if (given.empty()) close_to_others(path_);
  switch (lock_.acquire(path_, error)) {
    case FolderLock::Outcome::Held:
      return;
    case FolderLock::Outcome::HeldElsewhere:
      in_use_ = true;
      error = "another copy of the game is already running on the data folder " + path_ +
              "; close it first (two copies would overwrite each other's saves)";
      return;
    case FolderLock::Outcome::Failed:
      return;
  }
}

DataDir::~DataDir() {
  // Members are destroyed after this body, so lock_ still exists while the folder is removed.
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
    // The next successful copy would clear ec and hide this failure, so the loop stops here.
    if (ec) break;
  }
  if (ec) {
    error = "cannot copy the fixture " + fixture + ": " + ec.message();
    return false;
  }
  return true;
}

// For a binary in /usr/bin the first candidate is /usr/share/zentrip/zentrip.pak.
std::string find_package_near(const std::string& given, const std::string& binary_dir) {
  if (!given.empty()) return given;
  std::error_code ec;
  const fs::path dir = binary_dir;
  for (const fs::path& candidate :
       {dir.parent_path() / "share/zentrip/zentrip.pak", dir / "zentrip.pak", dir.parent_path() / "zentrip.pak",
        dir.parent_path().parent_path() / "zentrip.pak"}) {
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  // Returned even though nothing was found, so a non-empty result does not prove that the file
  // exists.
  return (dir / "zentrip.pak").string();
}

std::string find_package(const std::string& given, const std::string& argv0) {
  if (!given.empty()) return given;
  std::error_code ec;
  // The running binary's real path is used because argv[0] may be a bare name found through PATH;
  // argv[0] serves only when this lookup fails.
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  return find_package_near(given, (ec ? fs::path(argv0).parent_path() : self.parent_path()).string());
}

}  // namespace zentrip::app
