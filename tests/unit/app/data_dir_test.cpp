// The data folder: XDG base folders taken only when absolute, a refusal with no absolute home, private
// folders, one copy of the game per folder, and where the package is looked for first.
#include "app/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

// Sets (or, for nullptr, unsets) an environment variable for the scope's lifetime.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(DataDirTest, BaseFoldersAreAbsoluteOrNone) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* data;      // the save folder, or "" when the game must refuse to start
    const char* settings;  // "" when there is none
  };
  const Case cases[] = {
      {"/x/data", "/home/p", "/x/data/zentrip", "/x/cfg/zentrip/settings.json"},
      {nullptr, "/home/p", "/home/p/.local/share/zentrip", "/home/p/.config/zentrip/settings.json"},
      {"", "/home/p", "/home/p/.local/share/zentrip", "/home/p/.config/zentrip/settings.json"},
      {"rel/data", "/home/p", "/home/p/.local/share/zentrip", "/home/p/.config/zentrip/settings.json"},
      {"rel/data", "relative-home", "", ""},
      {nullptr, nullptr, "", ""},
      {"/x/data", nullptr, "/x/data/zentrip", "/x/cfg/zentrip/settings.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    const std::string cfg = c.xdg && c.xdg[0] == '/' ? "/x/cfg" : c.xdg ? c.xdg : "";
    EnvVar data("XDG_DATA_HOME", c.xdg);
    EnvVar config("XDG_CONFIG_HOME", c.xdg ? cfg.c_str() : nullptr);
    EnvVar home("HOME", c.home);
    const std::string base = xdg_base_dir("XDG_DATA_HOME", ".local/share");
    EXPECT_EQ(base.empty() ? std::string() : base + "/zentrip", c.data);
    EXPECT_EQ(settings_path("", false), c.settings);
  }
}

TEST(DataDirTest, NoAbsoluteHomeRefusesToStartAndWritesNothing) {
  kvtest::ScratchDir dir;
  EnvVar data("XDG_DATA_HOME", "saves");
  EnvVar home("HOME", nullptr);
  // A relative base would land in the current folder: the test's scratch folder stands in for it.
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  std::string error;
  { DataDir d("", false, error); }
  std::filesystem::current_path(before);
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(DataDirTest, MadeFoldersArePrivateAndTheDefaultFolderIsClosed) {
  kvtest::ScratchDir dir;
  std::string error;
  {
    DataDir d(dir.file("a/b/saves"), false, error);
    ASSERT_TRUE(error.empty()) << error;
    for (const char* made : {"a", "a/b", "a/b/saves"}) EXPECT_EQ(mode_of(dir.file(made)), 0700u) << made;
    EXPECT_EQ(mode_of(dir.file("a/b/saves/") + FolderLock::kFileName), 0600u);
  }
  // An existing default folder from an earlier version, open to everyone, is closed at start.
  ASSERT_EQ(::mkdir(dir.file("share").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("share/zentrip").c_str(), 0755), 0);
  ::chmod(dir.file("share/zentrip").c_str(), 0755);
  EnvVar data("XDG_DATA_HOME", dir.file("share").c_str());
  DataDir d("", false, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(d.path(), dir.file("share/zentrip"));
  EXPECT_EQ(mode_of(d.path()), 0700u);
}

TEST(DataDirTest, ASecondCopyOnTheSameFolderIsRefusedUntilTheFirstEnds) {
  kvtest::ScratchDir dir;
  std::string error;
  auto first = std::make_unique<DataDir>(dir.path(), false, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_FALSE(first->in_use());
  {
    std::string second_error;
    DataDir second(dir.path(), false, second_error);
    EXPECT_TRUE(second.in_use());
    EXPECT_NE(second_error.find("another copy"), std::string::npos) << second_error;
  }
  // Another process is refused as well (flock is per open file, so the child's open is its own).
  EXPECT_EQ(kvtest::run_in_child([&] {
              std::string child_error;
              DataDir child(dir.path(), false, child_error);
              return child.in_use() ? 0 : 1;
            }),
            0);
  first.reset();
  std::string third_error;
  DataDir third(dir.path(), false, third_error);
  EXPECT_FALSE(third.in_use());
  EXPECT_TRUE(third_error.empty()) << third_error;
}

TEST(DataDirTest, PackageIsFoundInTheShareFolderFirst) {
  kvtest::ScratchDir dir;
  std::filesystem::create_directories(dir.file("usr/bin"));
  std::filesystem::create_directories(dir.file("usr/share/zentrip"));
  const std::string bin = dir.file("usr/bin");
  const std::string shared = dir.file("usr/share/zentrip/zentrip.pak");
  struct Case {
    std::string given;
    std::vector<std::string> present;
    std::string found;
  };
  const Case cases[] = {
      {"", {shared, bin + "/zentrip.pak", dir.file("usr/zentrip.pak")}, shared},
      {"", {bin + "/zentrip.pak", dir.file("usr/zentrip.pak")}, bin + "/zentrip.pak"},
      {"", {dir.file("zentrip.pak")}, dir.file("zentrip.pak")},
      {"", {}, bin + "/zentrip.pak"},
      {"/given.pak", {shared}, "/given.pak"},
  };
  for (const Case& c : cases) {
    for (const std::string& p : c.present) kvtest::write_file(p, "x");
    EXPECT_EQ(find_package_near(c.given, bin), c.found);
    for (const std::string& p : c.present) std::filesystem::remove(p);
  }
}

}  // namespace
}  // namespace zentrip::app
