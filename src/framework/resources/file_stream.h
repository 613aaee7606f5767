// A Stream over a ReadableFile: a position on top of random-access reads.
// It either owns the file (closing releases it) or borrows one that outlives it.
#pragma once

#include <memory>

#include "framework/resources/stream.h"
#include "platform/files.h"

namespace zentrip {

class FileStream final : public Stream {
 public:
  explicit FileStream(std::unique_ptr<ReadableFile> file);
  explicit FileStream(ReadableFile& file);

  bool CanRead() const override;
  bool CanSeek() const override;
  Result<int64_t> Length() override;
  Result<int64_t> Position() override;
  Result<void> SetPosition(int64_t position) override;
  Result<size_t> Read(std::span<std::byte> buffer) override;
  Result<int64_t> Seek(int64_t offset, SeekOrigin origin) override;
  void Close() override;

  // The file under the stream, for readers that use its mapping; nullptr once closed.
  ReadableFile* file() const { return file_; }

 private:
  std::unique_ptr<ReadableFile> owned_;
  ReadableFile* file_;
  int64_t position_ = 0;
};

}  // namespace zentrip
