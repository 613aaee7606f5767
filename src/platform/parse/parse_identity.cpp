// Reading and writing the identity file; its contents never reach a log line.
#include "platform/parse/parse_identity.h"

#include <uuid/uuid.h>

#include <nlohmann/json.hpp>

namespace zentrip {

namespace {
using nlohmann::json;

// Keeps the anonymous identity as one small JSON object, read by load() and replaced whole by
// save(). Members that are absent or not strings read as empty, and only an empty auth_id makes
// the file unusable. The caller creates and saves a new identity when load() returns nothing.
std::string text_member(const json& doc, const char* key) {
  const auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

ParseIdentityFile::ParseIdentityFile(DurableFiles& files, const Log& log, const std::string& data_dir)
    : files_(files), log_(log), path_(data_dir + "/" + std::string(kFileName)) {}

std::optional<ParseIdentity> ParseIdentityFile::load() {
  const FileBytes read = files_.read_all(path_);
  if (read.status == FileBytes::Status::Missing) return std::nullopt;
  if (read.status == FileBytes::Status::Failed) {
    log_.warning("cloud: the identity file cannot be read (" + read.error + "); a new anonymous user is made");
    return std::nullopt;
  }
  const auto* begin = reinterpret_cast<const char*>(read.bytes.data());
  // Exceptions are off: malformed text gives a discarded value, which leaves all three members
  // empty.
  const json doc = json::parse(begin, begin + read.bytes.size(), nullptr, false);
  ParseIdentity id;
  if (!doc.is_discarded() && doc.is_object()) {
    id.auth_id = text_member(doc, "auth_id");
    id.session_token = text_member(doc, "session_token");
    id.user_id = text_member(doc, "user_id");
  }
  // The other two may be empty, since a log-in with auth_id obtains them again.
  if (id.auth_id.empty()) {
    const std::string aside = path_ + std::string(kBrokenSuffix);
    // Moved before returning, because the caller's next save() writes to the same path. A failed
    // move only changes the warning.
    const FileOutcome moved = files_.move_aside(path_, aside);
    log_.warning(std::string("cloud: the identity file is not an identity; ") +
                 (moved.ok ? "it is kept as " + std::string(kFileName) + std::string(kBrokenSuffix) +
                                 " and a new anonymous user is made"
                           : "a new anonymous user is made"));
    return std::nullopt;
  }
  return id;
}

bool ParseIdentityFile::save(const ParseIdentity& identity) {
  const json doc = {
      {"auth_id", identity.auth_id}, {"session_token", identity.session_token}, {"user_id", identity.user_id}};
  // Invalid UTF-8 is replaced, where the default handler would throw.
  const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
  const FileOutcome out = files_.write_atomic(path_, std::span(bytes, text.size()));
  if (!out.ok) log_.error("cloud: the identity file could not be written: " + out.error);
  return out.ok;
}

std::string random_auth_id() {
  uuid_t raw;
  uuid_generate_random(raw);
  // 36 characters of UUID text and the closing NUL.
  char text[37];
  uuid_unparse_lower(raw, text);
  return std::string(text);
}

}  // namespace zentrip
