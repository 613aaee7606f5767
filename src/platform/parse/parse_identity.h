// This installation's anonymous Parse user: the authData id it logs in with, and the session and user
// id the server gave it. Kept in cloud-identity.json (owner-only) in the data folder and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "platform/durable_files.h"

namespace zentrip {

struct ParseIdentity {
  std::string auth_id;
  std::string session_token;  // empty: log in again with auth_id
  std::string user_id;
};

class ParseIdentityFile {
 public:
  static constexpr std::string_view kFileName = "cloud-identity.json";
  // A file that cannot be read as an identity is kept under this suffix, and a new identity is made.
  static constexpr std::string_view kBrokenSuffix = ".broken";

  ParseIdentityFile(DurableFiles& files, const Log& log, const std::string& data_dir);

  // nullopt when there is none yet (or it was unreadable and moved aside).
  std::optional<ParseIdentity> load();
  // False (logged) when it could not be written; the caller keeps using the identity it holds.
  bool save(const ParseIdentity& identity);

 private:
  DurableFiles& files_;
  const Log& log_;
  std::string path_;
};

// A random version-4 UUID from libuuid (the kernel's random source), in lower-case text.
std::string random_auth_id();

}  // namespace zentrip
