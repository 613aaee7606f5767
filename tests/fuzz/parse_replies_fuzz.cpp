// libFuzzer target for the cloud store's reply readers: any bytes as a search, error, log-in or create
// reply. Whatever a search keeps must be an object with a usable id and only the class's own fields; a
// search reply taken must be JSON as a whole, and reading it one result a step gives the same objects.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/parse/parse_replies.h"
#include "platform/parse/parse_schema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const zentrip::ParseClass* cls = zentrip::find_parse_class("MainData");
  const zentrip::ParseFindReply found = zentrip::parse_find_reply(body, *cls);
  if (!found.ok && !found.objects.empty()) __builtin_trap();
  for (const zentrip::CloudObject& o : found.objects) {
    if (!zentrip::is_parse_object_id(o.id) || !o.fields.is_object()) __builtin_trap();
    for (const auto& [name, value] : o.fields.items()) {
      const bool known = zentrip::find_parse_field(*cls, name) || name == zentrip::kGameUpdateDate;
      if (!known || value.is_structured()) __builtin_trap();
    }
  }
  zentrip::ParseFindReader reader{std::string(body), *cls};
  while (!reader.step(1)) {
  }
  const zentrip::ParseFindReply stepped = reader.take();
  if (stepped.ok != found.ok || stepped.error != found.error || stepped.dropped != found.dropped ||
      stepped.objects.size() != found.objects.size())
    __builtin_trap();
  for (std::size_t i = 0; i < found.objects.size(); ++i) {
    if (stepped.objects[i].id != found.objects[i].id || stepped.objects[i].fields != found.objects[i].fields)
      __builtin_trap();
  }
  if (found.ok && !nlohmann::json::accept(body)) __builtin_trap();
  // And the other way: an object with one list of results is taken (nlohmann stops at a NUL; the
  // reader refuses any).
  int lists = 0;
  const auto count_lists = [&lists](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed == "results") ++lists;
    return true;
  };
  const nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), count_lists, false);
  if (!doc.is_discarded() && doc.is_object() && lists == 1 && doc.find("results")->is_array() &&
      body.find('\0') == std::string_view::npos && !found.ok)
    __builtin_trap();
  const zentrip::ParseError error = zentrip::parse_error_reply(body);
  for (const char c : error.message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  }
  if (error.message.size() > 160) __builtin_trap();
  const zentrip::ParseLogin login = zentrip::parse_login_reply(body);
  if (login.ok && (login.session_token.empty() || !zentrip::is_parse_object_id(login.user_id))) __builtin_trap();
  const std::string created = zentrip::parse_created_id(body);
  if (!created.empty() && !zentrip::is_parse_object_id(created)) __builtin_trap();
  return 0;
}
