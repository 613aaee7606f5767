// libFuzzer target for the preferences store: any bytes as the main file, as a backup image behind a
// damaged main file, and as the raw backup text; whatever loads must save and load back unchanged.
// Inputs whose first byte has its top bit set are wrapped in a valid header and CRC first, so
// half the runs get past the image checks and reach the JSON body reader.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "framework/prefs/base64.h"
#include "framework/prefs/file_image.h"
#include "framework/prefs/xplayer_store.h"
#include "platform/null/memory_durable_files.h"
#include "platform/null/memory_kv_store.h"

namespace {

constexpr const char* kDir = "/fuzz";
const std::string kMain = std::string(kDir) + "/xplayerstore.sav";
const std::string kBackupKey = "xplayerstore.sav_bkdata";

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool same(int32_t a, int32_t b) { return a == b; }
bool same(bool a, bool b) { return a == b; }
bool same(const std::string& a, const std::string& b) { return a == b; }
bool same(zentrip::Vec2 a, zentrip::Vec2 b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(zentrip::Vec3 a, zentrip::Vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }

template <class T>
bool same_pool(const zentrip::PrefsPool<T>& a, const zentrip::PrefsPool<T>& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->second.key != j->second.key || !same(i->second.value, j->second.value)) return false;
  }
  return true;
}

bool same_pools(const zentrip::PrefsPools& a, const zentrip::PrefsPools& b) {
  return same_pool(a.strings, b.strings) && same_pool(a.floats, b.floats) && same_pool(a.ints, b.ints) &&
         same_pool(a.bools, b.bools) && same_pool(a.vector2s, b.vector2s) && same_pool(a.vector3s, b.vector3s);
}

// Loads what the files and store hold, saves it, and checks that a restart sees the same content.
void load_save_reload(zentrip::MemoryDurableFiles& files, zentrip::MemoryKvStore& kv, const zentrip::Log& log) {
  zentrip::XPlayerStore store(files, kv, log, kDir);
  const zentrip::PrefsPools loaded = store.model().pools();
  if (store.save() != zentrip::SaveOutcome::Written) __builtin_trap();
  zentrip::XPlayerStore again(files, kv, log, kDir);
  if (!same_pools(again.model().pools(), loaded) || again.model().is_loaded()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::byte> bytes(size);
  if (size > 0) std::memcpy(bytes.data(), data, size);
  if (size > 0 && (data[0] & 0x80u) != 0) bytes = zentrip::encode_image(std::span(bytes).subspan(1));
  const zentrip::Log log;
  {
    zentrip::MemoryDurableFiles files;
    zentrip::MemoryKvStore kv(log);
    files.put(kMain, bytes);
    load_save_reload(files, kv, log);
  }
  {
    // A main file too short to read sends the loader to the backup image.
    zentrip::MemoryDurableFiles files;
    zentrip::MemoryKvStore kv(log);
    files.put(kMain, {});
    kv.set_string(kBackupKey, zentrip::encode_base64(bytes));
    load_save_reload(files, kv, log);
  }
  {
    zentrip::MemoryDurableFiles files;
    zentrip::MemoryKvStore kv(log);
    files.put(kMain, {});
    kv.set_string(kBackupKey, std::string(reinterpret_cast<const char*>(data), size));
    load_save_reload(files, kv, log);
  }
  return 0;
}
