// The folder lock: open (never through a link) and flock the lock file; the kernel drops the lock when
// the process ends however it ends, so a crash never leaves the folder locked.
#include "platform/posix/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zentrip {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Outcome FolderLock::acquire(const std::string& folder, std::string& error) {
  if (fd_ >= 0) return Outcome::Held;
  const std::string path = folder + "/" + kFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot open the lock file " + path + ": " + std::generic_category().message(errno);
    return Outcome::Failed;
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Outcome::HeldElsewhere;
    error = "cannot lock " + path + ": " + std::generic_category().message(err);
    return Outcome::Failed;
  }
  fd_ = fd;
  return Outcome::Held;
}

}  // namespace zentrip
