// ReadOnlyStream: a window on a stream with its own positions, clipped reads, three seek origins,
// refused writes, and closing that reaches the underlying stream unless it is left open.
#include "framework/resources/read_only_stream.h"

#include <gtest/gtest.h>

#include "framework/resources/file_stream.h"
#include "platform/null/memory_files.h"
#include "unit/resources/zip_builder.h"

namespace zentrip {
namespace {

// Opens ReadOnlyStream windows over a 16-byte stream in memory and checks positions, clipping,
// refusals and closing. The byte at offset n is the hexadecimal digit n, so the text that comes
// back shows where a read took place. Each test gets a new fixture, so the position and closed
// state of underlying_ do not carry over, but windows within one test share that stream and move
// it.
class Window : public ::testing::Test {
 protected:
  std::shared_ptr<FileStream> underlying_ = std::make_shared<FileStream>(std::make_unique<MemoryFile>(
      std::make_shared<const std::vector<std::byte>>(test::to_bytes("0123456789abcdef")), false));

  // With the default leave_open, closing the window closes underlying_ as well.
  std::unique_ptr<ReadOnlyStream> open(int64_t offset, std::optional<int64_t> length, bool leave_open = false) {
    Result<std::unique_ptr<ReadOnlyStream>> made = ReadOnlyStream::Create(underlying_, offset, length, leave_open);
    EXPECT_TRUE(made.ok());
    return made.ok() ? std::move(made).value() : nullptr;
  }

  // A failure comes back as its message in angle brackets, so a comparison with expected data
  // fails and shows the reason. Shrinking the buffer to the count read drops the zero bytes a
  // short read leaves behind.
  static std::string read(Stream& stream, size_t n) {
    std::vector<std::byte> buffer(n);
    const Result<size_t> got = stream.Read(buffer);
    if (!got) return "<" + got.error().message + ">";
    buffer.resize(got.value());
    return test::to_text(buffer);
  }
};

TEST_F(Window, CreationChecksItsArguments) {
  EXPECT_EQ(ReadOnlyStream::Create(nullptr, 0, 1, false).error().message, "superStream");
  EXPECT_EQ(ReadOnlyStream::Create(underlying_, -1, 1, false).error().message, "offset");
  EXPECT_EQ(ReadOnlyStream::Create(underlying_, 0, -1, false).error().message, "length");
}

TEST_F(Window, ReadsStopAtTheWindowEnd) {
  auto window = open(4, 6);
  EXPECT_EQ(window->Position().value(), 0);
  // The window covers offsets 4 to 9, so the read stops before the a although both the stream and
  // the buffer have room for more.
  EXPECT_EQ(read(*window, 100), "456789");
  EXPECT_EQ(read(*window, 100), "");  // a read at the end of the window returns 0 bytes
  EXPECT_EQ(window->Position().value(), 6);
}

TEST_F(Window, SeeksAreRelativeToTheWindow) {
  auto window = open(4, 6);
  // The window is 6 long and 6 - 4 = 2, which is offset 6 of the underlying stream.
  EXPECT_EQ(window->Seek(-4, SeekOrigin::End).value(), 2);
  EXPECT_EQ(read(*window, 100), "6789");
  EXPECT_EQ(window->Seek(1, SeekOrigin::Begin).value(), 1);
  EXPECT_EQ(window->Seek(2, SeekOrigin::Current).value(), 3);
  EXPECT_EQ(read(*window, 2), "78");
  // The read began at window position 3, offset 4 + 3 = 7, and took two bytes.
  EXPECT_EQ(underlying_->Position().value(), 9);
  EXPECT_FALSE(window->Seek(-5, SeekOrigin::Begin).ok());  // before the underlying stream's start
}

TEST_F(Window, WithoutALengthTheWindowRunsToTheEnd) {
  auto window = open(10, std::nullopt);
  EXPECT_EQ(window->Length().value(), 6);
  EXPECT_EQ(read(*window, 100), "abcdef");
  // The start lies past the 16 bytes, where 16 - 20 would be negative; the length is held at 0.
  auto past = open(20, std::nullopt);
  EXPECT_EQ(past->Length().value(), 0);
  EXPECT_EQ(read(*past, 4), "");
}

TEST_F(Window, TwoWindowsOnOneStreamKeepTheirOwnPositions) {
  auto first = open(0, 4, true);
  auto second = open(8, 4, true);
  EXPECT_EQ(read(*first, 2), "01");
  EXPECT_EQ(read(*second, 2), "89");
  // The second window left the shared stream at offset 10, so this read works only if the first
  // returns to its own position 2 beforehand.
  EXPECT_EQ(read(*first, 2), "23");
  EXPECT_EQ(read(*second, 9), "ab");
}

TEST_F(Window, WritingIsRefused) {
  auto window = open(0, 4);
  EXPECT_FALSE(window->CanWrite());
  EXPECT_TRUE(window->CanRead());
  EXPECT_TRUE(window->CanSeek());
  // Setting the position is refused like the writes, although the stream can seek; Seek is the way
  // to move.
  EXPECT_EQ(window->SetPosition(1).error().kind, ErrorKind::NotSupported);
  EXPECT_EQ(window->Write(test::to_bytes("x")).error().kind, ErrorKind::NotSupported);
  EXPECT_EQ(window->SetLength(1).error().kind, ErrorKind::NotSupported);
  EXPECT_EQ(window->Flush().error().kind, ErrorKind::NotSupported);
}

TEST_F(Window, ClosingReachesTheUnderlyingStreamUnlessLeftOpen) {
  auto kept = open(0, 4, true);
  kept->Close();
  // Even a read of zero bytes fails once the window is closed.
  EXPECT_EQ(kept->Read(std::span<std::byte>()).error().kind, ErrorKind::ObjectDisposed);
  EXPECT_EQ(kept->Seek(0, SeekOrigin::Begin).error().kind, ErrorKind::ObjectDisposed);
  EXPECT_EQ(kept->Length().error().kind, ErrorKind::ObjectDisposed);
  EXPECT_EQ(kept->Position().error().kind, ErrorKind::ObjectDisposed);
  EXPECT_TRUE(underlying_->CanRead());

  auto owning = open(0, 4);
  owning->Close();
  // Seen through the fixture's own pointer: the close reached the shared stream object itself, so
  // any other holder finds it closed too.
  EXPECT_FALSE(underlying_->CanRead());
  EXPECT_EQ(underlying_->Length().error().kind, ErrorKind::ObjectDisposed);
}

}  // namespace
}  // namespace zentrip
