// The device utilities as the app wires them, over an in-memory package and key store: the desktop Java
// bridge hosting the utility stand-in, the install's ids from a seeded stream, and a log that keeps lines.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/device/framework_utils.h"
#include "framework/device/lk_core_utils.h"
#include "framework_desktop/desktop_core_utils.h"
#include "platform/desktop/desktop_java_bridge.h"
#include "platform/null/memory_files.h"
#include "platform/null/memory_kv_store.h"
#include "unit/kv/kv_test_support.h"
#include "unit/resources/zip_builder.h"

namespace zentrip::devicetest {

inline constexpr const char* kPackage = "/app/zentrip.pak";

struct Shared {
  std::string text;
  std::string image;
  int shares = 0;
  int quits = 0;
};

struct DeviceRig {
  using Entries = std::initializer_list<std::pair<std::string, std::string>>;

  // Package entries by name, stored uncompressed.
  explicit DeviceRig(Entries entries = {}, PlatformKind platform = PlatformKind::Desktop,
                     std::string language = "English")
      : utils(kv, uuids, logs.log, platform), core(bridge, utils, logs.log, std::move(language)) {
    set_package(std::map<std::string, std::string>(entries.begin(), entries.end()));
    stand_in.host_on(bridge);
  }

  // Replaces the package (a test of reads that must see the file anew).
  void set_package(const std::map<std::string, std::string>& entries) {
    test::ZipArchiveSpec zip;
    for (const auto& [name, data] : entries) zip.entries.push_back(test::ZipEntrySpec{.name = name, .data = data});
    files.add(kPackage, test::build_zip(zip));
  }

  kvtest::LogLines logs;
  MemoryFileSystem files;
  MemoryKvStore kv{logs.log};
  RandomStream ids{7, 99};
  StreamUuidSource uuids{ids};
  PackageAssets assets{files, kPackage};
  DeviceChecksum checksum{kv, uuids, logs.log};
  Shared shared;
  DesktopCoreUtils stand_in{assets, checksum, logs.log, DesktopAppInfo{"Zentrip", "0.1.0", true},
                            DesktopUtilityHooks{
                                .share =
                                    [this](const std::string& text, const std::string& image) {
                                      shared.text = text;
                                      shared.image = image;
                                      ++shared.shares;
                                    },
                                .alert = {},
                                .broadcast = {},
                                .quit = [this] { ++shared.quits; },
                            }};
  DesktopJavaBridge bridge;
  FrameworkUtils utils;
  LKCoreUtils core;
};

}  // namespace zentrip::devicetest
