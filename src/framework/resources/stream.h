// A seekable byte stream in the shape the package reader's callers expect (lengths and positions signed).
// Writing is not part of the package reader: the defaults refuse it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/core/result.h"

namespace zentrip {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;

  virtual bool CanRead() const = 0;
  virtual bool CanSeek() const = 0;
  virtual bool CanWrite() const { return false; }

  virtual Result<int64_t> Length() = 0;
  virtual Result<int64_t> Position() = 0;
  virtual Result<void> SetPosition(int64_t position) = 0;
  // Fills up to buffer.size() bytes; 0 at the end of the stream.
  virtual Result<size_t> Read(std::span<std::byte> buffer) = 0;
  // Returns the new position.
  virtual Result<int64_t> Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual void Close() = 0;

  virtual Result<void> Write(std::span<const std::byte> bytes);
  virtual Result<void> SetLength(int64_t length);
  virtual Result<void> Flush();
};

// Reads until buffer is full; a stream that ends first gives an end-of-stream error.
Result<void> ReadExactly(Stream& stream, std::span<std::byte> buffer);

}  // namespace zentrip
