// Crafts small ZIP archives in memory for the package reader's tests, honest or damaged on request:
// lying sizes, Zip64 fields and end records, data descriptors, comments, folder entries, bad signatures.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip::test {

struct ZipEntrySpec {
  std::string name{};
  std::string data{};  // the bytes as stored; for method 8 they stand in for deflated bytes
  uint16_t method = 0;
  uint16_t flags = 0;
  std::optional<uint32_t> crc{};                // default: the CRC-32 of data
  std::optional<uint64_t> compressed_size{};    // default: data.size()
  std::optional<uint64_t> uncompressed_size{};  // default: data.size()
  bool zip64_extra = false;                     // 0xFFFFFFFF in the record, the values in a Zip64 extra field
  bool data_descriptor = false;                 // zeros in the local header, the values after the data (flag bit 3)
  uint32_t local_signature = 0x04034B50;
  std::string local_extra{};    // extra field bytes of the local header
  std::string central_extra{};  // extra field bytes of the central record, before any Zip64 field
};

struct ZipArchiveSpec {
  std::vector<ZipEntrySpec> entries{};
  std::string prefix{};    // bytes before the first entry
  std::string comment{};   // the archive comment
  bool zip64_end = false;  // a Zip64 end record and locator; the 32-bit end record then says 0xFFFF...
  uint32_t end_signature = 0x06054B50;
  uint32_t central_signature = 0x02014B50;
  uint32_t zip64_record_signature = 0x06064B50;
  std::optional<uint16_t> disk_number{};
  std::optional<uint16_t> central_disk{};
  std::optional<uint16_t> entry_count{};          // 32-bit end record, total
  std::optional<uint16_t> entry_count_on_disk{};  // 32-bit end record, this disk
  std::optional<uint32_t> central_offset{};       // 32-bit end record
  std::optional<uint64_t> zip64_entry_count{};
  std::optional<uint64_t> zip64_entry_count_on_disk{};
  std::optional<uint64_t> zip64_central_offset{};
  std::optional<uint64_t> zip64_record_offset{};  // what the locator says
};

class ZipBytes {
 public:
  void u16(uint64_t v) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
  }
  void u32(uint64_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
  }
  void text(std::string_view s) {
    for (const char c : s) bytes.push_back(static_cast<std::byte>(c));
  }
  size_t size() const { return bytes.size(); }
  std::vector<std::byte> bytes;
};

inline uint32_t crc_of(std::string_view data) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline std::vector<std::byte> build_zip(const ZipArchiveSpec& zip_spec) {
  ZipBytes out;
  out.text(zip_spec.prefix);
  std::vector<uint64_t> local_offsets;
  for (const ZipEntrySpec& e : zip_spec.entries) {
    local_offsets.push_back(out.size());
    const uint32_t crc = e.crc.value_or(crc_of(e.data));
    const uint64_t csize = e.compressed_size.value_or(e.data.size());
    const uint64_t usize = e.uncompressed_size.value_or(e.data.size());
    out.u32(e.local_signature);
    out.u16(e.zip64_extra ? 45 : 20);
    out.u16(e.flags | (e.data_descriptor ? 0x0008 : 0));
    out.u16(e.method);
    out.u32(0x00210000);  // 1980-01-01 00:00
    out.u32(e.data_descriptor ? 0 : crc);
    out.u32(e.data_descriptor ? 0 : csize);
    out.u32(e.data_descriptor ? 0 : usize);
    out.u16(e.name.size());
    out.u16(e.local_extra.size());
    out.text(e.name);
    out.text(e.local_extra);
    out.text(e.data);
    if (e.data_descriptor) {
      out.u32(0x08074B50);
      out.u32(crc);
      out.u32(csize);
      out.u32(usize);
    }
  }
  const uint64_t central_start = out.size();
  for (size_t i = 0; i < zip_spec.entries.size(); ++i) {
    const ZipEntrySpec& e = zip_spec.entries[i];
    const uint64_t csize = e.compressed_size.value_or(e.data.size());
    const uint64_t usize = e.uncompressed_size.value_or(e.data.size());
    ZipBytes zip64;
    if (e.zip64_extra) {
      zip64.u16(0x0001);
      zip64.u16(24);
      zip64.u64(usize);
      zip64.u64(csize);
      zip64.u64(local_offsets[i]);
    }
    out.u32(zip_spec.central_signature);
    out.u16((3 << 8) | 45);
    out.u16(e.zip64_extra ? 45 : 20);
    out.u16(e.flags | (e.data_descriptor ? 0x0008 : 0));
    out.u16(e.method);
    out.u32(0x00210000);
    out.u32(e.crc.value_or(crc_of(e.data)));
    out.u32(e.zip64_extra ? 0xFFFFFFFFu : csize);
    out.u32(e.zip64_extra ? 0xFFFFFFFFu : usize);
    out.u16(e.name.size());
    out.u16(e.central_extra.size() + zip64.size());
    out.u16(0);  // comment
    out.u16(0);  // disk
    out.u16(0);  // internal attributes
    out.u32(0);  // external attributes
    out.u32(e.zip64_extra ? 0xFFFFFFFFu : local_offsets[i]);
    out.text(e.name);
    out.text(e.central_extra);
    out.bytes.insert(out.bytes.end(), zip64.bytes.begin(), zip64.bytes.end());
  }
  const uint64_t central_size = out.size() - central_start;
  const uint64_t count = zip_spec.entries.size();
  if (zip_spec.zip64_end) {
    const uint64_t record_offset = out.size();
    out.u32(zip_spec.zip64_record_signature);
    out.u64(44);
    out.u16(45);
    out.u16(45);
    out.u32(0);
    out.u32(0);
    out.u64(zip_spec.zip64_entry_count_on_disk.value_or(zip_spec.zip64_entry_count.value_or(count)));
    out.u64(zip_spec.zip64_entry_count.value_or(count));
    out.u64(central_size);
    out.u64(zip_spec.zip64_central_offset.value_or(central_start));
    out.u32(0x07064B50);
    out.u32(0);
    out.u64(zip_spec.zip64_record_offset.value_or(record_offset));
    out.u32(1);
  }
  out.u32(zip_spec.end_signature);
  out.u16(zip_spec.disk_number.value_or(0));
  out.u16(zip_spec.central_disk.value_or(zip_spec.disk_number.value_or(0)));
  const uint16_t count16 = zip_spec.zip64_end ? 0xFFFF : static_cast<uint16_t>(count);
  out.u16(zip_spec.entry_count_on_disk.value_or(zip_spec.entry_count.value_or(count16)));
  out.u16(zip_spec.entry_count.value_or(count16));
  out.u32(central_size);
  out.u32(zip_spec.central_offset.value_or(zip_spec.zip64_end ? 0xFFFFFFFFu : central_start));
  out.u16(zip_spec.comment.size());
  out.text(zip_spec.comment);
  return out.bytes;
}

inline std::vector<std::byte> to_bytes(std::string_view s) {
  std::vector<std::byte> out;
  for (const char c : s) out.push_back(static_cast<std::byte>(c));
  return out;
}

inline std::string to_text(const std::vector<std::byte>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace zentrip::test
