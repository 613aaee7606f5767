// Stream defaults for the operations a read-only stream refuses, and the read-until-full helper.
// The messages are the ones callers see, so they name the operation.
#include "framework/resources/stream.h"

namespace zentrip {

Result<void> Stream::Write(std::span<const std::byte>) {
  return make_error(ErrorKind::NotSupported, "Stream does not support writing");
}

Result<void> Stream::SetLength(int64_t) {
  return make_error(ErrorKind::NotSupported, "Stream does not support setting the length");
}

Result<void> Stream::Flush() { return make_error(ErrorKind::NotSupported, "Stream does not support flushing"); }

Result<void> ReadExactly(Stream& stream, std::span<std::byte> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    Result<size_t> got = stream.Read(buffer.subspan(done));
    if (!got) return got.error();
    if (got.value() == 0) {
      return make_error(ErrorKind::EndOfStream, "Unable to read beyond the end of the stream");
    }
    done += got.value();
  }
  return {};
}

}  // namespace zentrip
