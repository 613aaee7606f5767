// What both SQLite stores do with their files: private modes, the damage check before SQLite opens a
// file, and moving a damaged file aside with its -wal and -shm so nothing is lost.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"

struct sqlite3;

namespace zentrip::sqlite_files {

// Damage is what a fresh file cures; anything else (permissions, a full disk, a lock) must leave the
// file where it is.
bool is_damage(int rc);
// A file whose first bytes are not SQLite's header (an empty file is fine).
bool has_foreign_header(const std::string& path);
// Makes `db_path` (0600) if missing, and closes it and its -wal and -shm to others.
void make_private(const std::string& db_path);
// Makes `dir` and its missing parents, each 0700.
void make_private_dirs(const std::string& dir);
// Renames `path` and its -wal and -shm to path.damaged-N (the first free N), all or none, and logs
// the move under `prefix` ("[Store]"); `fresh` names what starts in its place ("store").
bool move_damaged_aside(const std::string& path, const std::string& why, const Log& log, std::string_view prefix,
                        std::string_view fresh);
// "message (code N)" of a failed call.
std::string describe(sqlite3* db, int rc);

}  // namespace zentrip::sqlite_files
