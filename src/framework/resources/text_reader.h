// A UTF-8 text reader over a stream: whole text or line by line, a leading byte order mark dropped.
// Lines end at "\n", "\r\n" or "\r"; the bytes are passed through as they are, never transcoded.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/resources/stream.h"

namespace zentrip {

class TextReader {
 public:
  explicit TextReader(std::unique_ptr<Stream> stream);

  Result<std::string> ReadToEnd();
  // nullopt once the text is used up; a final line break does not start another line.
  Result<std::optional<std::string>> ReadLine();
  void Close();

 private:
  // Appends the next chunk of the stream; false at its end.
  Result<bool> Fill();
  Result<void> SkipByteOrderMark();

  std::unique_ptr<Stream> stream_;
  std::string buffer_;
  size_t at_ = 0;
  bool ended_ = false;
  bool bom_checked_ = false;
};

}  // namespace zentrip
