// libFuzzer target for the kit store's reader: any bytes as "aak.dat". Whatever it held, after one
// change the file must read back as a model holding that change.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compliance/kit_store_model.h"
#include "compliance/scrambler.h"
#include "compliance/shared_preferences.h"
#include "platform/null/memory_durable_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string key(zentrip::aak::kBuiltInScramblerKey);
  zentrip::MemoryDurableFiles files;
  const auto* bytes = reinterpret_cast<const std::byte*>(data);
  files.put("/d/aak.dat", std::vector<std::byte>(bytes, bytes + size));
  zentrip::Log quiet;
  zentrip::aak::SharedPreferences store(files, quiet, "/d", key);
  (void)store.Keys();
  (void)store.GetString("aak.userToken");
  store.SetInt("fuzz", 7);
  const std::vector<std::byte>* written = files.find("/d/aak.dat");
  if (!written) __builtin_trap();
  const std::optional<std::string> text =
      zentrip::aak::scramble(std::string(reinterpret_cast<const char*>(written->data()), written->size()), key);
  if (!text) __builtin_trap();
  std::string error;
  const auto model = zentrip::aak::model_from_json(*text, error);
  if (!model || model->IntData.empty()) __builtin_trap();
  zentrip::aak::SharedPreferences again(files, quiet, "/d", key);
  if (again.GetInt("fuzz") != 7) __builtin_trap();
  return 0;
}
