// A read-only window on another stream: one asset inside the package file, seen as a stream of its own.
// Positions are relative to the window; the underlying stream is closed with it unless left open.
#pragma once

#include <memory>
#include <optional>

#include "framework/resources/stream.h"

namespace zentrip {

class ReadOnlyStream final : public Stream {
 public:
  // Without a length the window runs to the end of the underlying stream.
  static Result<std::unique_ptr<ReadOnlyStream>> Create(std::shared_ptr<Stream> super_stream, int64_t offset,
                                                        std::optional<int64_t> length, bool leave_open);
  ~ReadOnlyStream() override;
  ReadOnlyStream(const ReadOnlyStream&) = delete;
  ReadOnlyStream& operator=(const ReadOnlyStream&) = delete;

  bool CanRead() const override;
  bool CanSeek() const override;
  bool CanWrite() const override { return false; }
  Result<int64_t> Length() override;
  Result<int64_t> Position() override;
  Result<void> SetPosition(int64_t position) override;
  Result<size_t> Read(std::span<std::byte> buffer) override;
  Result<int64_t> Seek(int64_t offset, SeekOrigin origin) override;
  void Close() override;

 private:
  ReadOnlyStream(std::shared_ptr<Stream> super_stream, int64_t offset, std::optional<int64_t> length, bool leave_open);

  std::shared_ptr<Stream> actual_stream_;
  int64_t offset_;
  std::optional<int64_t> length_;
  int64_t position_;
  bool leave_open_;
};

}  // namespace zentrip
