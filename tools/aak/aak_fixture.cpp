// Kit store fixtures: the store's own writer does the file, so a fixture is what the game would write.
// Numbers follow the server replies' rules (a text where a number belongs reads as 0).
#include "aak/aak_fixture.h"

#include <nlohmann/json.hpp>

#include "compliance/kit_store_model.h"
#include "compliance/reply_reader.h"
#include "compliance/scrambler.h"
#include "compliance/shared_preferences.h"
#include "compliance/user_service.h"

namespace zentrip::aak {

// Builds a kit store from a JSON description and reads one back as text. Writing goes through
// SharedPreferences and UserService, with each user saved in list order and the current token set
// last. Reading skips those classes and unscrambles the file bytes directly, without parsing the
// result. Both report failure through the error text.
bool write_aak_fixture(const std::string& players, const std::string& dir, const std::string& key, DurableFiles& files,
                       const Log& log, std::string& error) {
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
  // so one check covers broken JSON and a wrong top-level type.
  const nlohmann::json doc = nlohmann::json::parse(players, nullptr, false);
  if (!doc.is_object()) {
    error = "the description is not a JSON object";
    return false;
  }
  const auto users = doc.find("users");
  if (users != doc.end() && !users->is_array()) {
    error = "\"users\" is not a list";
    return false;
  }
  // From here on the old store is given up, even if a bad user further down makes the function
  // return false.
  files.remove(dir + "/" + SharedPreferences::kFileName);
  SharedPreferences store(files, log, dir, key);
  UserService service(store, log, [] { return int64_t{0}; });
  store.DeleteAll();
  if (users != doc.end()) {
    for (const nlohmann::json& u : *users) {
      if (!u.is_object() || !u.contains("token") || !u["token"].is_string()) {
        error = "every user needs a \"token\" text";
        return false;
      }
      UserData user(u["token"].get<std::string>());
      user.accountType = read_int32(u, "accountType");
      user.age = read_int32(u, "age");
      service.saveUser(&user);
    }
  }
  if (const auto current = doc.find("current"); current != doc.end()) {
    if (!current->is_string()) {
      error = "\"current\" is not a text";
      return false;
    }
    service.setCurrentToken(current->get<std::string>());
  }
  // The calls above return no status here; a store still dirty at the end is how a failed write is
  // noticed.
  if (store.dirty()) {
    error = "the store could not be written";
    return false;
  }
  return true;
}

std::string read_aak_model(const std::string& dir, const std::string& key, DurableFiles& files, std::string& error) {
  const FileBytes f = files.read_all(dir + "/" + SharedPreferences::kFileName);
  if (f.status != FileBytes::Status::Ok) {
    error = f.status == FileBytes::Status::Missing ? "no aak.dat" : f.error;
    return {};
  }
  // The same scramble function with the same key undoes the scrambling.
  const std::optional<std::string> text =
      scramble(std::string(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()), key);
  if (!text) {
    error = "aak.dat is not UTF-8";
    return {};
  }
  return *text;
}

}  // namespace zentrip::aak
