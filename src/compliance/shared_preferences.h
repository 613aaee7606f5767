// The kit store "aak.dat": the typed model kept in memory, written scrambled through "aak.dat~" and a
// rename after every change. A folder holding only "aak.dat~" (a crash mid-replace) is recovered; a
// file that does not read as a model is kept as "aak.dat.bad" and the store starts empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compliance/kit_store_model.h"
#include "engine/log.h"
#include "platform/durable_files.h"

namespace zentrip::aak {

class SharedPreferences {
 public:
  static constexpr const char* kFileName = "aak.dat";

  // `dir`: the app's persistent data folder; `key`: the scrambler key (see scrambler.h).
  SharedPreferences(DurableFiles& files, const Log& log, std::string dir, std::string key);

  void SetString(const std::string& key, std::optional<std::string> value);
  void SetInt(const std::string& key, int32_t value);
  // NaN and infinities are refused with a log line; the store keeps what it had.
  void SetFloat(const std::string& key, float value);
  void SetBool(const std::string& key, bool value);

  // The first entry of that kind whose key matches ignoring ASCII letter case, or the default.
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  float GetFloat(const std::string& key, float defaultValue = 0.0f);
  bool GetBool(const std::string& key, bool defaultValue = false);

  // Exact keys.
  bool HasKey(const std::string& key);
  bool HasKeyForString(const std::string& key);
  bool HasKeyForInt(const std::string& key);
  bool HasKeyForFloat(const std::string& key);
  bool HasKeyForBool(const std::string& key);

  void DeleteKey(const std::string& key);
  void DeleteString(const std::string& key);
  void DeleteInt(const std::string& key);
  void DeleteFloat(const std::string& key);
  void DeleteBool(const std::string& key);

  // String keys, then bool, float and int keys, each in stored order.
  std::vector<std::string> Keys();
  void Save();
  void DeleteAll();
  // Writes `text` (model JSON) scrambled as the file and drops the cache: the next access reads it.
  void OverwriteLocalSaveFile(const std::string& text);
  std::string GetSaveFilePath() const { return path_; }

  // A write that failed leaves the store dirty until a later write succeeds.
  bool dirty() const { return dirty_; }

 private:
  SharedPreferencesSaveFileModel& access();
  bool write_text(const std::string& json);
  void write_model();
  void reset_bad_file(const std::string& why);

  DurableFiles& files_;
  const Log& log_;
  std::string dir_;
  std::string path_;
  std::string temp_;
  std::string key_;
  std::optional<SharedPreferencesSaveFileModel> latest_;  // _latestData
  bool dirty_ = false;
};

}  // namespace zentrip::aak
