// Helpers for the preferences store tests: bytes from text, file images made by hand, and a store over
// in-memory files and an in-memory key-value store that a test can reopen like a restarted game.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/prefs/xplayer_store.h"
#include "platform/null/memory_durable_files.h"
#include "platform/null/memory_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::prefstest {

using Bytes = std::vector<std::byte>;

Bytes bytes_of(std::string_view text);
std::string text_of(const Bytes& bytes);
// "SAVE" "DATA", zlib's CRC and the length as little-endian fields, then the payload: written here
// without the store's own code, so a test can tell the store and the layout apart.
Bytes hand_made_image(std::string_view payload);
// A body holding one integer entry, the shape every writer of this format produces.
std::string int_body(std::string_view key, int value);

// The save folder of the in-memory stores.
inline constexpr const char* kDir = "/data";
inline const std::string kMainPath = std::string(kDir) + "/xplayerstore.sav";
inline const std::string kBackupKey = "xplayerstore.sav_bkdata";

struct MemoryPrefs {
  MemoryPrefs() = default;
  MemoryPrefs(const MemoryPrefs&) = delete;
  MemoryPrefs& operator=(const MemoryPrefs&) = delete;

  // A new store over the same files and key-value store: what the next start of the game sees.
  std::unique_ptr<XPlayerStore> open() { return std::make_unique<XPlayerStore>(files, kv, logs.log, kDir); }

  kvtest::LogLines logs;
  MemoryDurableFiles files;
  MemoryKvStore kv{logs.log};
};

}  // namespace zentrip::prefstest
