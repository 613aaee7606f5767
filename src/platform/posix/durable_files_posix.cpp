// Durable files on the local disk: open/read/fstat for reads; write, fsync, rename and a folder fsync for
// replacements. Every failure names the call, the path and the system's reason.
#include "platform/posix/durable_files_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zentrip {
namespace {

std::string describe(std::string_view call, const std::string& path, int err) {
  return std::string(call) + " " + path + ": " + std::generic_category().message(err);
}

FileOutcome failed(std::string_view call, const std::string& path) {
  return FileOutcome::failure(describe(call, path, errno));
}

std::string folder_of(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Closes on every path out, so an early return cannot leak the descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // close() reports deferred write errors on some file systems, so a writer must look at its result.
  bool close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::span<const std::byte> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Without this the rename can be lost on a power cut even though both files' data was synced.
FileOutcome sync_folder(const std::string& path) {
  const std::string dir = folder_of(path);
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return failed("open", dir);
  if (::fsync(fd.get()) != 0) return failed("fsync", dir);
  return {};
}

}  // namespace

FileBytes PosixDurableFiles::read_all(const std::string& path) {
  FileBytes out;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    out.status = errno == ENOENT ? FileBytes::Status::Missing : FileBytes::Status::Failed;
    if (out.status == FileBytes::Status::Failed) out.error = describe("open", path, errno);
    return out;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FileBytes{FileBytes::Status::Failed, {}, describe("fstat", path, errno)};
  if (!S_ISREG(st.st_mode)) return FileBytes{FileBytes::Status::Failed, {}, path + ": not a regular file"};
  out.bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  // The size is only a hint: read to the end, so a file that changed since fstat is still read whole.
  while (true) {
    if (done == out.bytes.size()) out.bytes.resize(out.bytes.size() + 4096);
    const ssize_t n = ::read(fd.get(), out.bytes.data() + done, out.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileBytes{FileBytes::Status::Failed, {}, describe("read", path, errno)};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.bytes.resize(done);
  out.status = FileBytes::Status::Ok;
  return out;
}

FileOutcome PosixDurableFiles::write_atomic(const std::string& path, std::span<const std::byte> bytes,
                                            const std::string& temp) {
  // Whatever a crash (or anyone else) left under the temp name goes first, so the file is made new, only
  // for the user, and never through a link someone planted there.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return failed("unlink", temp);
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return failed("open", temp);
  FileOutcome outcome;
  if (!write_all(fd.get(), bytes)) {
    outcome = failed("write", temp);
  } else if (::fsync(fd.get()) != 0) {
    outcome = failed("fsync", temp);
  } else if (!fd.close_checked()) {
    outcome = failed("close", temp);
  } else if (::rename(temp.c_str(), path.c_str()) != 0) {
    outcome = failed("rename", temp);
  } else {
    return sync_folder(path);
  }
  // A partial temp file would only take disk space; the main file was never touched.
  ::unlink(temp.c_str());
  return outcome;
}

FileOutcome PosixDurableFiles::move_aside(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return failed("rename", from);
  return sync_folder(to);
}

FileOutcome PosixDurableFiles::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failed("unlink", path);
  return {};
}

FileOutcome PosixDurableFiles::make_directories(const std::string& dir) {
  // Nearly always the folder is there already: one mkdir and one stat say so.
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  }
  std::filesystem::path so_far;
  for (const std::filesystem::path& part : std::filesystem::path(dir)) {
    so_far /= part;
    if (::mkdir(so_far.c_str(), 0700) != 0 && errno != EEXIST) return failed("mkdir", so_far.string());
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return FileOutcome::failure(dir + ": not a directory");
  return {};
}

}  // namespace zentrip
