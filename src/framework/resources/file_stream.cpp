// A Stream over a ReadableFile. Seeking past the end is allowed (reads there return 0);
// seeking before the start is an input/output error, as on a disk file.
#include "framework/resources/file_stream.h"

#include <limits>

namespace zentrip {
namespace {

// Each Read() becomes a random-access read at position_, which then moves on by the bytes
// delivered. The methods test file_, set by both constructors, while owned_ is filled only when
// the stream owns the file. Once Close() nulls file_, calls that return a Result give
// ObjectDisposed.
Error closed_error() { return make_error(ErrorKind::ObjectDisposed, "Cannot access a closed file"); }

}  // namespace

// Reads the pointer from owned_, as the parameter is already moved from; owned_ must stay declared
// before file_.
FileStream::FileStream(std::unique_ptr<ReadableFile> file) : owned_(std::move(file)), file_(owned_.get()) {}

FileStream::FileStream(ReadableFile& file) : file_(&file) {}

bool FileStream::CanRead() const { return file_ != nullptr; }

bool FileStream::CanSeek() const { return file_ != nullptr; }

Result<int64_t> FileStream::Length() {
  if (file_ == nullptr) return closed_error();
  return static_cast<int64_t>(file_->size());
}

Result<int64_t> FileStream::Position() {
  if (file_ == nullptr) return closed_error();
  return position_;
}

Result<void> FileStream::SetPosition(int64_t position) {
  Result<int64_t> moved = Seek(position, SeekOrigin::Begin);
  if (!moved) return moved.error();
  return {};
}

Result<size_t> FileStream::Read(std::span<std::byte> buffer) {
  if (file_ == nullptr) return closed_error();
  const auto at = static_cast<uint64_t>(position_);
  if (buffer.empty() || at >= file_->size()) return size_t{0};
  const size_t got = file_->read_at(at, buffer.data(), buffer.size());
  const uint64_t left = file_->size() - at;
  // A short read passes only at the end of the file: with 10 bytes left and a 16-byte buffer, 10
  // is fine but 6 is an error, and position_ stays put.
  if (got == 0 || (got < buffer.size() && got < left)) {
    return make_error(ErrorKind::Io, "Read failed in the package file");
  }
  position_ += static_cast<int64_t>(got);
  return got;
}

Result<int64_t> FileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (file_ == nullptr) return closed_error();
  int64_t base = 0;
  if (origin == SeekOrigin::Current) base = position_;
  if (origin == SeekOrigin::End) base = static_cast<int64_t>(file_->size());
  // Compared by subtraction, because a signed sum that overflows is undefined.
  if (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) {
    return make_error(ErrorKind::Argument, "Seek offset out of range");
  }
  const int64_t target = base + offset;
  if (target < 0) {
    return make_error(ErrorKind::Io, "An attempt was made to move the position before the beginning of the stream");
  }
  position_ = target;
  return position_;
}

// A borrowed file stays open, since owned_ is empty then.
void FileStream::Close() {
  owned_.reset();
  file_ = nullptr;
}

}  // namespace zentrip
