// The UTF-8 text reader: a chunked buffer over the stream, consumed from the front.
// Taken lines are dropped from the front once they exceed a chunk, so long files keep little slack.
#include "framework/resources/text_reader.h"

#include <array>

namespace zentrip {
namespace {

constexpr size_t kChunk = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TextReader::TextReader(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

Result<bool> TextReader::Fill() {
  if (ended_) return false;
  if (!stream_) return make_error(ErrorKind::ObjectDisposed, "Cannot read from a closed TextReader");
  std::array<std::byte, kChunk> chunk{};
  Result<size_t> got = stream_->Read(chunk);
  if (!got) return got.error();
  if (got.value() == 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(reinterpret_cast<const char*>(chunk.data()), got.value());
  return true;
}

Result<void> TextReader::SkipByteOrderMark() {
  if (bom_checked_) return {};
  while (buffer_.size() < kByteOrderMark.size()) {
    Result<bool> more = Fill();
    if (!more) return more.error();
    if (!more.value()) break;
  }
  bom_checked_ = true;
  if (std::string_view(buffer_).starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
  return {};
}

Result<std::string> TextReader::ReadToEnd() {
  Result<void> bom = SkipByteOrderMark();
  if (!bom) return bom.error();
  while (true) {
    Result<bool> more = Fill();
    if (!more) return more.error();
    if (!more.value()) break;
  }
  std::string text = buffer_.substr(at_);
  buffer_.clear();
  at_ = 0;
  return text;
}

Result<std::optional<std::string>> TextReader::ReadLine() {
  Result<void> bom = SkipByteOrderMark();
  if (!bom) return bom.error();
  if (at_ > kChunk) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  size_t scanned = at_;
  while (true) {
    const size_t end = buffer_.find_first_of("\r\n", scanned);
    if (end != std::string::npos) {
      // A "\r" at the end of the buffer may be the first half of "\r\n": look one byte further.
      if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
        Result<bool> more = Fill();
        if (!more) return more.error();
      }
      const size_t line_start = at_;
      std::string line = buffer_.substr(line_start, end - line_start);
      const bool crlf = buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n';
      at_ = end + (crlf ? 2 : 1);
      return std::optional(std::move(line));
    }
    scanned = buffer_.size();
    Result<bool> more = Fill();
    if (!more) return more.error();
    if (!more.value()) break;
  }
  if (at_ >= buffer_.size()) return std::optional<std::string>();
  std::string line = buffer_.substr(at_);
  at_ = buffer_.size();
  return std::optional(std::move(line));
}

void TextReader::Close() {
  if (stream_) stream_->Close();
  stream_.reset();
}

}  // namespace zentrip
