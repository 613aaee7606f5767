// The read-only window: reads are clipped to the window, seeks are translated to the underlying stream.
// After Close every operation reports a disposed object.
#include "framework/resources/read_only_stream.h"

#include <algorithm>
#include <limits>

namespace zentrip {
namespace {

// Presents part of another stream as a read-only stream that starts at zero. position_ and offset_
// are absolute positions in the underlying stream, and callers see their difference. Create
// validates the arguments, Read and Seek keep position_ in step with the underlying stream, and
// Close drops the pointer, whose absence is what marks the window as closed.
Error disposed() { return make_error(ErrorKind::ObjectDisposed, "Cannot access a closed stream"); }

// Window arithmetic on caller-given offsets must not overflow; a sum out of range is refused.
bool add_checked(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }

}  // namespace

// Arguments are checked here because the constructor has no way to return an error. Without a
// length the window reaches to the end of the underlying stream.
Result<std::unique_ptr<ReadOnlyStream>> ReadOnlyStream::Create(std::shared_ptr<Stream> super_stream, int64_t offset,
                                                               std::optional<int64_t> length, bool leave_open) {
  if (!super_stream) return make_error(ErrorKind::Argument, "superStream");
  if (offset < 0) return make_error(ErrorKind::Argument, "offset");
  if (length && *length < 0) return make_error(ErrorKind::Argument, "length");
  return std::unique_ptr<ReadOnlyStream>(new ReadOnlyStream(std::move(super_stream), offset, length, leave_open));
}

// The underlying stream is not moved here; the first Read brings it to position_.
ReadOnlyStream::ReadOnlyStream(std::shared_ptr<Stream> super_stream, int64_t offset, std::optional<int64_t> length,
                               bool leave_open)
    : actual_stream_(std::move(super_stream)),
      offset_(offset),
      length_(length),
      position_(offset),
      leave_open_(leave_open) {}

// Unless leave_open_ is set, this closes the underlying stream even when others still share it.
ReadOnlyStream::~ReadOnlyStream() { Close(); }

bool ReadOnlyStream::CanRead() const { return actual_stream_ && actual_stream_->CanRead(); }

bool ReadOnlyStream::CanSeek() const { return actual_stream_ && actual_stream_->CanSeek(); }

Result<int64_t> ReadOnlyStream::Length() {
  if (!actual_stream_) return disposed();
  // The computed length is stored, so later growth of the underlying stream is not seen, and from
  // then on Read is clipped to it as well.
  if (!length_) {
    Result<int64_t> whole = actual_stream_->Length();
    if (!whole) return whole.error();
    // A window that starts past the end of its stream is empty rather than negative.
    length_ = std::max<int64_t>(0, whole.value() - offset_);
  }
  return *length_;
}

Result<int64_t> ReadOnlyStream::Position() {
  if (!actual_stream_) return disposed();
  return position_ - offset_;
}

Result<void> ReadOnlyStream::SetPosition(int64_t) {
  if (!actual_stream_) return disposed();
  return make_error(ErrorKind::NotSupported, "Setting the position of a read-only window is not supported");
}

Result<size_t> ReadOnlyStream::Read(std::span<std::byte> buffer) {
  if (!actual_stream_) return disposed();
  if (!actual_stream_->CanRead()) {
    return make_error(ErrorKind::NotSupported, "Stream does not support reading");
  }
  // Other holders of the shared stream may have moved it since the last call, so its position is
  // compared first and a seek is made only when it differs.
  Result<int64_t> at = actual_stream_->Position();
  if (!at) return at.error();
  if (at.value() != position_) {
    Result<int64_t> moved = actual_stream_->Seek(position_, SeekOrigin::Begin);
    if (!moved) return moved.error();
  }
  size_t count = buffer.size();
  if (length_) {
    int64_t end = 0;
    // A window whose end does not fit in 64 bits is treated as unbounded.
    if (!add_checked(offset_, *length_, end)) end = std::numeric_limits<int64_t>::max();
    // Seek can leave position_ past the window's end; that counts as nothing left. With offset
    // 100, length 50 and position 130, a 64-byte buffer gets at most 20 bytes.
    const int64_t left = std::max<int64_t>(0, end - position_);
    count = static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(left)));
  }
  if (count == 0) return size_t{0};
  Result<size_t> got = actual_stream_->Read(buffer.first(count));
  if (!got) return got.error();
  // Advances by what was actually delivered, so after a short read the next call continues from
  // the right byte.
  position_ += static_cast<int64_t>(got.value());
  return got.value();
}

Result<int64_t> ReadOnlyStream::Seek(int64_t offset, SeekOrigin origin) {
  if (!actual_stream_) return disposed();
  if (!actual_stream_->CanSeek()) {
    return make_error(ErrorKind::NotSupported, "Stream does not support seeking");
  }
  // Begin and End both start from the window's offset, and End then adds the length. With offset
  // 100 and length 50, seeking -10 from End targets 140 and returns 40.
  int64_t base = origin == SeekOrigin::Current ? position_ : offset_;
  if (origin == SeekOrigin::End) {
    Result<int64_t> length = Length();
    if (!length) return length.error();
    if (!add_checked(base, length.value(), base)) return make_error(ErrorKind::Argument, "offset");
  }
  int64_t target = 0;
  if (!add_checked(base, offset, target)) return make_error(ErrorKind::Argument, "offset");
  Result<int64_t> moved = actual_stream_->Seek(target, SeekOrigin::Begin);
  if (!moved) return moved.error();
  // The position the underlying stream reports is kept, not the one requested.
  position_ = moved.value();
  return position_ - offset_;
}

void ReadOnlyStream::Close() {
  // Makes a repeated Close harmless, which the destructor relies on after an explicit one.
  if (!actual_stream_) return;
  if (!leave_open_) actual_stream_->Close();
  actual_stream_.reset();
}

}  // namespace zentrip
