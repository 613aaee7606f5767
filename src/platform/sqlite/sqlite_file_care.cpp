// Private modes, the header check and moving a damaged database aside, for both SQLite stores.
#include "platform/sqlite/sqlite_file_care.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace zentrip::sqlite_files {

namespace {

namespace fs = std::filesystem;

// Far more than a player will ever collect; only a bound for the search of a free name.
constexpr int kMaxDamagedCopies = 1000;

bool taken(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  // An unreadable name counts as taken: never risk renaming over an earlier copy.
  return ec ? ec != std::errc::no_such_file_or_directory : fs::exists(st);
}

}  // namespace

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Junk is caught before SQLite sees it: opening would rewrite the -shm and, at close, fold the -wal into
// the file and delete it, so the copy moved aside would no longer be what was found.
bool has_foreign_header(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  return got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

// The stores hold the seed of the analytics id and the player's cloud profile: only the user may read
// them. SQLite gives the -wal and -shm the mode of the database file, so making that one first, 0600,
// covers all three; files an earlier version left open to others are closed.
void make_private(const std::string& db_path) {
  const int fd = ::open(db_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string path = db_path + suffix;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
  }
}

void make_private_dirs(const std::string& dir) {
  fs::path so_far;
  for (const fs::path& part : fs::path(dir)) {
    so_far /= part;
    ::mkdir(so_far.c_str(), 0700);
  }
}

bool move_damaged_aside(const std::string& path, const std::string& why, const Log& log, std::string_view prefix,
                        std::string_view fresh) {
  const std::string pre(prefix);
  const std::string suffixes[] = {"", "-wal", "-shm"};
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string base = path + ".damaged-" + std::to_string(n);
    bool free = true;
    for (const std::string& suffix : suffixes) free = free && !taken(base + suffix);
    if (!free) continue;
    std::string companions;
    std::vector<std::string> moved;
    for (const std::string& suffix : suffixes) {
      if (suffix != "" && !taken(path + suffix)) continue;
      std::error_code ec;
      fs::rename(path + suffix, base + suffix, ec);
      if (!ec) {
        moved.push_back(suffix);
        if (suffix != "") companions += companions.empty() ? " with its " + suffix : " and " + suffix;
        continue;
      }
      // A -wal left next to a fresh file would be replayed into it: put the set back as it was found.
      const std::string failure = ec.message();
      for (const std::string& back : moved) fs::rename(base + back, path + back, ec);
      log.error(pre + " " + path + " is damaged (" + why + ") but moving " + path + suffix + " to " + base + suffix +
                " failed: " + failure);
      return false;
    }
    log.error(pre + " " + path + " is damaged (" + why + "): moved aside to " + base + companions +
              "; starting a fresh " + std::string(fresh));
    return true;
  }
  log.error(pre + " " + path + " is damaged (" + why + ") and no free name to move it to is left");
  return false;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

}  // namespace zentrip::sqlite_files
