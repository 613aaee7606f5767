// The kit store's access, write and typed entries.
#include "compliance/shared_preferences.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "compliance/scrambler.h"

namespace zentrip::aak {
namespace {

// Keeps typed key/value entries in memory and mirrors them to one scrambled file. Getters,
// setters, key checks and single-key deletes reach the entries through access(), which loads the
// model when nothing is cached and otherwise hands out latest_. Setters and deletes then call
// write_model(), which serialises the whole model, so one change rewrites the entire file.
// DeleteAll and OverwriteLocalSaveFile bypass access(): the first replaces the cache, the second
// drops it after writing. Setters, key checks and deletes compare keys exactly, while getters fold
// ASCII case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The size test comes first because std::equal gets no end for b and would read past a shorter
// one.
bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

template <typename Items, typename V>
void set_entry(Items& items, const std::string& key, V value) {
  bool found = false;
  for (auto& item : items) {
    if (item.Key == key) {
      // Copied, not moved: the loop runs on past a match, so a loaded file with duplicate keys
      // gets the value in each of them.
      item.Value = value;
      found = true;
    }
  }
  if (!found) items.push_back({key, std::move(value)});
}

// With only "Score" stored, a getter finds it under "score" although the exact key check says no.
// The pointer goes into the vector, so use it before the entries change.
template <typename Items>
const typename Items::value_type* find_folded(const Items& items, const std::string& key) {
  for (const auto& item : items) {
    if (same_ignoring_case(item.Key, key)) return &item;
  }
  return nullptr;
}

template <typename Items>
bool has_exact(const Items& items, const std::string& key) {
  return std::any_of(items.begin(), items.end(), [&key](const auto& item) { return item.Key == key; });
}

template <typename Items>
void erase_exact(Items& items, const std::string& key) {
  std::erase_if(items, [&key](const auto& item) { return item.Key == key; });
}

std::string text_of(const FileBytes& f) {
  return std::string(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
}

}  // namespace

// path_ is built from dir_ and temp_ from path_, so the header must keep declaring them in that
// order.
SharedPreferences::SharedPreferences(DurableFiles& files, const Log& log, std::string dir, std::string key)
    : files_(files),
      log_(log),
      dir_(std::move(dir)),
      path_(dir_ + "/" + kFileName),
      temp_(path_ + "~"),
      key_(std::move(key)) {}

bool SharedPreferences::write_text(const std::string& json) {
  const std::optional<std::string> scrambled = scramble(json, key_);
  // Starts as a failure so that text scramble() refuses takes the same error path as a failed
  // write, without touching the disk.
  FileOutcome out = FileOutcome::failure("the text is not UTF-8");
  if (scrambled) {
    files_.make_directories(dir_);
    out = files_.write_atomic(path_, std::as_bytes(std::span<const char>(scrambled->data(), scrambled->size())), temp_);
  }
  if (!out.ok) {
    log_.error("[SharedPreferences] cannot write " + std::string(kFileName) + ": " + out.error +
               "; the old file stays and the store retries at the next change");
    dirty_ = true;
    return false;
  }
  dirty_ = false;
  return true;
}

void SharedPreferences::write_model() {
  // Does nothing until a model is cached, so callers run access() or fill latest_ first.
  if (latest_) write_text(model_to_json(*latest_));
}

void SharedPreferences::reset_bad_file(const std::string& why) {
  log_.error("SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : " + why);
  // Kept for whoever wants to look; the player starts over with an empty store.
  if (const FileOutcome kept = files_.move_aside(path_, path_ + ".bad"); !kept.ok) {
    log_.warning("[SharedPreferences] could not keep the bad file: " + kept.error);
  }
  // Must follow the move, since it writes a new file at path_. It also fills latest_, which
  // access() dereferences right after this returns.
  DeleteAll();
}

// The file is read on each call, even with a model cached, to notice that it has gone. The
// reference points into latest_ and is invalid once the cache is reset.
SharedPreferencesSaveFileModel& SharedPreferences::access() {
  FileBytes file = files_.read_all(path_);
  // Only a missing main file brings the temp file into play; one that exists but cannot be read
  // does not.
  if (file.status == FileBytes::Status::Missing && files_.read_all(temp_).status == FileBytes::Status::Ok) {
    // A replace that stopped after the old file went: the finished temp file is the store.
    if (const FileOutcome moved = files_.move_aside(temp_, path_); moved.ok) {
      log_.info("[SharedPreferences] recovered " + std::string(kFileName) + " from its temporary file");
      file = files_.read_all(path_);
    }
  }
  if (file.status == FileBytes::Status::Missing) {
    write_text(model_to_json(SharedPreferencesSaveFileModel{}));
    // A model already in memory survives the loss of its file, and the next setter writes it back
    // out.
    if (!latest_) latest_ = SharedPreferencesSaveFileModel{};
    return *latest_;
  }
  // Tested before the Failed branch, so a read error after loading does not replace the cached
  // entries with an empty store.
  if (latest_) return *latest_;
  if (file.status == FileBytes::Status::Failed) {
    log_.error("[SharedPreferences] cannot read " + std::string(kFileName) + ": " + file.error +
               "; using an empty store");
    latest_ = SharedPreferencesSaveFileModel{};
    return *latest_;
  }
  const std::optional<std::string> text = scramble(text_of(file), key_);
  // This text is reported when scramble() returns nullopt, because model_from_json is then not
  // called to supply its own.
  std::string error = "not UTF-8";
  std::optional<SharedPreferencesSaveFileModel> model = text ? model_from_json(*text, error) : std::nullopt;
  if (!model) {
    reset_bad_file(error);
    return *latest_;
  }
  latest_ = std::move(model);
  return *latest_;
}

void SharedPreferences::SetString(const std::string& key, std::optional<std::string> value) {
  set_entry(access().StringData, key, std::move(value));
  write_model();
}
void SharedPreferences::SetInt(const std::string& key, int32_t value) {
  set_entry(access().IntData, key, value);
  write_model();
}
void SharedPreferences::SetFloat(const std::string& key, float value) {
  // Checked before access(), so a refused value causes no file work at all.
  if (!std::isfinite(value)) {
    log_.warning("[SharedPreferences] SetFloat refuses a value that is not finite; the entry keeps its value");
    return;
  }
  set_entry(access().FloatData, key, value);
  write_model();
}
void SharedPreferences::SetBool(const std::string& key, bool value) {
  set_entry(access().BoolData, key, value);
  write_model();
}

std::string SharedPreferences::GetString(const std::string& key, const std::string& defaultValue) {
  const StringItem* item = find_folded(access().StringData, key);
  // An entry stored with a null value gives an empty string; the default is only for a key that is
  // not there.
  return item && item->Value ? *item->Value : item ? std::string() : defaultValue;
}
int32_t SharedPreferences::GetInt(const std::string& key, int32_t defaultValue) {
  const IntItem* item = find_folded(access().IntData, key);
  return item ? item->Value : defaultValue;
}
float SharedPreferences::GetFloat(const std::string& key, float defaultValue) {
  const FloatItem* item = find_folded(access().FloatData, key);
  return item ? item->Value : defaultValue;
}
bool SharedPreferences::GetBool(const std::string& key, bool defaultValue) {
  const BoolItem* item = find_folded(access().BoolData, key);
  return item ? item->Value : defaultValue;
}

bool SharedPreferences::HasKeyForString(const std::string& key) { return has_exact(access().StringData, key); }
bool SharedPreferences::HasKeyForInt(const std::string& key) { return has_exact(access().IntData, key); }
bool SharedPreferences::HasKeyForFloat(const std::string& key) { return has_exact(access().FloatData, key); }
bool SharedPreferences::HasKeyForBool(const std::string& key) { return has_exact(access().BoolData, key); }
bool SharedPreferences::HasKey(const std::string& key) {
  return HasKeyForString(key) || HasKeyForInt(key) || HasKeyForFloat(key) || HasKeyForBool(key);
}

void SharedPreferences::DeleteString(const std::string& key) {
  erase_exact(access().StringData, key);
  write_model();
}
void SharedPreferences::DeleteInt(const std::string& key) {
  erase_exact(access().IntData, key);
  write_model();
}
void SharedPreferences::DeleteFloat(const std::string& key) {
  erase_exact(access().FloatData, key);
  write_model();
}
void SharedPreferences::DeleteBool(const std::string& key) {
  erase_exact(access().BoolData, key);
  write_model();
}
void SharedPreferences::DeleteKey(const std::string& key) {
  // One access and one write cover all four kinds; calling the four typed deletes would rewrite
  // the file four times.
  SharedPreferencesSaveFileModel& m = access();
  erase_exact(m.StringData, key);
  erase_exact(m.IntData, key);
  erase_exact(m.FloatData, key);
  erase_exact(m.BoolData, key);
  write_model();
}

// Nothing is merged: a key held as both a string and an int is listed twice.
std::vector<std::string> SharedPreferences::Keys() {
  const SharedPreferencesSaveFileModel& m = access();
  std::vector<std::string> keys;
  for (const auto& i : m.StringData) keys.push_back(i.Key);
  for (const auto& i : m.BoolData) keys.push_back(i.Key);
  for (const auto& i : m.FloatData) keys.push_back(i.Key);
  for (const auto& i : m.IntData) keys.push_back(i.Key);
  return keys;
}

void SharedPreferences::Save() {
  // Loads the model first, as write_model() would otherwise have nothing to write.
  access();
  write_model();
}

void SharedPreferences::DeleteAll() {
  // Fills the cache without access(), which lets reset_bad_file() call this from inside access()
  // without recursing.
  latest_ = SharedPreferencesSaveFileModel{};
  write_model();
}

void SharedPreferences::OverwriteLocalSaveFile(const std::string& text) {
  write_text(text);
  // The text is not parsed here. If it is not a model, the next access() finds out and goes
  // through reset_bad_file().
  latest_.reset();
}

}  // namespace zentrip::aak
