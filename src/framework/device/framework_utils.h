// The framework's small helpers: the install's random user id ("player-uuid") and the JSON helpers
// (plain and Base64, byte order marks trimmed on the way in). One object on the app context.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework/device/json_text.h"
#include "framework/device/uuid_source.h"
#include "platform/kv_store.h"
#include "platform/platform_kind.h"

namespace zentrip {

inline constexpr std::string_view kPlayerUuidKey = "player-uuid";

class FrameworkUtils {
 public:
  FrameworkUtils(KvStore& kv, UuidSource& uuids, const Log& log, PlatformKind platform)
      : kv_(kv), uuids_(uuids), log_(log), platform_(platform) {}

  // Made once per install and kept for good: the platform's prefix and a random GUID's 32 hex digits.
  std::string GetRandomUserId();

  // Never throws: text that is not valid UTF-8 is written with replacement characters.
  template <class T>
  static std::string JsonSerialize(const T& value, bool indented = false) {
    try {
      const nlohmann::json j = value;
      return j.dump(indented ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
      return {};
    }
  }
  // Compact JSON as standard Base64; "" on any failure (a value that does not convert, text that is
  // not UTF-8).
  template <class T>
  static std::string JsonSerializeWithBase64(const T& value) {
    try {
      const nlohmann::json j = value;
      return EncodeTextBase64(j.dump());
    } catch (const nlohmann::json::exception&) {
      return {};
    }
  }
  // None for text that is not JSON, for null, and for JSON that does not convert to T.
  template <class T>
  static std::optional<T> JsonDeserialize(std::string_view json) {
    return Convert<T>(ParseJsonText(json));
  }
  // Byte order marks trimmed, Base64 decoded, UTF-8 checked, then parsed as above.
  template <class T>
  static std::optional<T> JsonDeserializeWithBase64(std::string_view text) {
    const std::optional<std::string> json = DecodeTextBase64(TrimByteOrderMarks(text));
    if (!json) return std::nullopt;
    return JsonDeserialize<T>(*json);
  }

  // The Base64 steps of the helpers above, also for callers that carry plain text.
  static std::string EncodeTextBase64(std::string_view text);
  // None when the text is not canonical Base64 or its bytes are not UTF-8.
  static std::optional<std::string> DecodeTextBase64(std::string_view text);

 private:
  template <class T>
  static std::optional<T> Convert(const JsonText& parsed) {
    if (!parsed.value || parsed.value->is_null()) return std::nullopt;
    try {
      return parsed.value->get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }

  KvStore& kv_;
  UuidSource& uuids_;
  const Log& log_;
  PlatformKind platform_;
};

}  // namespace zentrip
