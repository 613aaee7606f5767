// Where the preferences live: the main file in the save folder, its backup key in the engine's store,
// and the name a damaged main file is kept under.
#pragma once

#include <string>
#include <string_view>

namespace zentrip {

inline constexpr std::string_view kPrefsFileName = "xplayerstore.sav";
inline constexpr std::string_view kBackupSuffix = "_bkdata";
inline constexpr std::string_view kDamagedSuffix = ".bad";

struct PrefsLocation {
  std::string dir;
  std::string name;

  std::string main_path() const { return dir.empty() ? name : dir + "/" + name; }
  std::string backup_key() const { return name + std::string(kBackupSuffix); }
  std::string damaged_path() const { return main_path() + std::string(kDamagedSuffix); }
};

}  // namespace zentrip
