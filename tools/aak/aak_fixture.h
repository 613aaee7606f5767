// Kit store fixtures from JSON:
//   {"current": "<token>", "users": [{"token": "<32 chars>", "accountType": 3, "age": 17}, ...]}
// "current" is optional; each user needs a token; accountType and age default to 0.
#pragma once

#include <string>

#include "engine/log.h"
#include "platform/durable_files.h"

namespace zentrip::aak {

// Writes DIR/aak.dat (scrambled with `key`); false with `error` for a description it cannot use.
bool write_aak_fixture(const std::string& players, const std::string& dir, const std::string& key, DurableFiles& files,
                       const Log& log, std::string& error);
// The store's model as JSON text, or empty with `error`.
std::string read_aak_model(const std::string& dir, const std::string& key, DurableFiles& files, std::string& error);

}  // namespace zentrip::aak
