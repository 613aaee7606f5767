// libFuzzer target for the compliance server's replies: any bytes as a Base64 body, and any bytes as
// the decoded JSON. Whatever is read must keep the texts plain and within their cap.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "compliance/reply_reader.h"
#include "framework/prefs/base64.h"

namespace {

void check_text(const std::string& s) {
  std::size_t code_points = 0;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\n') || u == 0x7F) __builtin_trap();
    if ((u & 0xC0) != 0x80) ++code_points;
  }
  if (code_points > zentrip::aak::kMaxServerTextCodePoints) __builtin_trap();
}

void read_all(std::string_view body) {
  using zentrip::aak::DecodedReply;
  const DecodedReply r = zentrip::aak::decode_reply(body);
  if ((r.problem == DecodedReply::Problem::None) != r.object.is_object()) __builtin_trap();
  if (r.problem != DecodedReply::Problem::None) return;
  const auto login = zentrip::aak::read_login(r.object, "t");
  if (login.token != "t") __builtin_trap();
  const auto reg = zentrip::aak::read_register(r.object);
  check_text(reg.msg);
  check_text(reg.token);
  for (const auto& [key, text] : zentrip::aak::read_message_table(r.object)) {
    if (text.empty()) __builtin_trap();
    check_text(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  read_all(raw);
  read_all(zentrip::encode_base64(std::as_bytes(std::span<const uint8_t>(data, size))));
  return 0;
}
