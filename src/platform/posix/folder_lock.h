// An exclusive lock on a folder for the life of the process: a lock file inside it held with flock, so a
// second copy of the game on the same data folder is refused instead of overwriting the first one's saves.
#pragma once

#include <string>

namespace zentrip {

class FolderLock {
 public:
  static constexpr const char* kFileName = "zentrip.lock";
  enum class Outcome { Held, HeldElsewhere, Failed };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Never waits. HeldElsewhere: another process (or another lock in this one) holds the folder;
  // Failed: the lock file cannot be made, with the reason in `error`.
  Outcome acquire(const std::string& folder, std::string& error);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace zentrip
