// The stored-ZIP writer: a local header and the bytes per entry, then the central directory and the end
// record. DOS time 00:00 and date 1980-01-01 on every entry keep the output byte-for-byte reproducible.
#include "stored_zip_writer.h"

#include <limits>

#include "framework/core/crc32.h"

namespace zentrip::pak {
namespace {

constexpr uint16_t kDosTime = 0x0000;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // years since 1980, month, day
constexpr uint16_t kVersionNeeded = 10;                 // 1.0: stored entries only
constexpr uint16_t kVersionMadeBy = (3 << 8) | 20;      // Unix, 2.0: the attributes below are Unix modes
constexpr uint32_t kExternalAttributes = 0100644u << 16;
constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr uint64_t kLimit32 = 0xFFFFFFFFu;

void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value & 0xFFFF));
  put16(out, static_cast<uint16_t>(value >> 16));
}

uint16_t name_flags(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return kUtf8NameFlag;
  }
  return 0;
}

// The fields local and central headers share, from "version needed" to the extra field length.
void put_common(std::string& out, std::string_view name, uint32_t crc, uint32_t size) {
  put16(out, kVersionNeeded);
  put16(out, name_flags(name));
  put16(out, 0);  // stored
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, crc);
  put32(out, size);  // compressed
  put32(out, size);  // uncompressed
  put16(out, static_cast<uint16_t>(name.size()));
  put16(out, 0);  // no extra field
}

}  // namespace

StoredZipWriter::StoredZipWriter(std::ostream& out) : out_(out) {}

Result<void> StoredZipWriter::check_stream() const {
  if (!out_) return make_error(ErrorKind::Io, "write failed");
  return {};
}

Result<void> StoredZipWriter::add(std::string_view name, std::span<const std::byte> data) {
  if (finished_) return make_error(ErrorKind::Argument, "the archive is already finished");
  if (name.size() > 0xFFFF) return make_error(ErrorKind::Argument, "name too long: " + std::string(name));
  if (written_.size() >= 0xFFFF || data.size() >= kLimit32 || offset_ + 30 + name.size() + data.size() >= kLimit32) {
    return make_error(ErrorKind::NotSupported, "the package would need Zip64, which this writer does not do");
  }
  const uint32_t crc = crc32_of(data);
  const auto size = static_cast<uint32_t>(data.size());
  std::string header;
  put32(header, 0x04034B50);
  put_common(header, name, crc, size);
  header += name;
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  out_.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  written_.push_back(Written{std::string(name), crc, size, static_cast<uint32_t>(offset_)});
  offset_ += header.size() + data.size();
  return check_stream();
}

Result<void> StoredZipWriter::finish() {
  if (finished_) return make_error(ErrorKind::Argument, "the archive is already finished");
  finished_ = true;
  std::string directory;
  for (const Written& entry : written_) {
    put32(directory, 0x02014B50);
    put16(directory, kVersionMadeBy);
    put_common(directory, entry.name, entry.crc32, entry.size);
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk number start
    put16(directory, 0);  // internal attributes
    put32(directory, kExternalAttributes);
    put32(directory, entry.local_header_offset);
    directory += entry.name;
  }
  if (offset_ + directory.size() >= kLimit32) {
    return make_error(ErrorKind::NotSupported, "the package would need Zip64, which this writer does not do");
  }
  const auto count = static_cast<uint16_t>(written_.size());
  const auto directory_size = static_cast<uint32_t>(directory.size());
  put32(directory, 0x06054B50);
  put16(directory, 0);  // this disk
  put16(directory, 0);  // disk with the central directory
  put16(directory, count);
  put16(directory, count);
  put32(directory, directory_size);
  put32(directory, static_cast<uint32_t>(offset_));
  put16(directory, 0);  // comment length
  out_.write(directory.data(), static_cast<std::streamsize>(directory.size()));
  out_.flush();
  return check_stream();
}

}  // namespace zentrip::pak
