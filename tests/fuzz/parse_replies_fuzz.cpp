// libFuzzer target for the cloud store's reply readers: any bytes as a search, error, log-in or create
// reply. Whatever a search keeps must be an object with a usable id and only the class's own fields.
#include <cstddef>
#include <cstdint>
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
