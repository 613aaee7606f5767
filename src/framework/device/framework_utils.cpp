// The random user id and the Base64 steps of the JSON helpers.
#include "framework/device/framework_utils.h"

#include <cstddef>
#include <span>

#include "framework/device/id_text.h"
#include "framework/prefs/base64.h"

namespace zentrip {
namespace {

std::string_view user_id_prefix(PlatformKind platform) {
  switch (platform) {
    case PlatformKind::Ios:
      return "ios";
    case PlatformKind::Android:
      return "android";
    case PlatformKind::Desktop:
      break;
  }
  return "player";
}

}  // namespace

std::string FrameworkUtils::GetRandomUserId() {
  std::string id = kv_.get_string(kPlayerUuidKey, "");
  if (!id.empty()) {
    log_.info("player-uuid: " + ShortId(id));
    return id;
  }
  id = std::string(user_id_prefix(platform_)) + uuid_hex(uuids_.next_uuid());
  kv_.set_string(kPlayerUuidKey, id);
  // The id must survive a crash right after it was handed out, or the install would get a second one.
  kv_.flush();
  log_.info("player-uuid created: " + ShortId(id));
  return id;
}

std::string FrameworkUtils::EncodeTextBase64(std::string_view text) {
  if (!IsValidUtf8(text)) return {};
  return encode_base64(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

std::optional<std::string> FrameworkUtils::DecodeTextBase64(std::string_view text) {
  const std::optional<std::vector<std::byte>> bytes = decode_base64(text);
  if (!bytes) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!IsValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace zentrip
