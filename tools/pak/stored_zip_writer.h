// Writes a ZIP archive whose entries are all stored (method 0), with a fixed date and in the order given,
// so the same inputs always give the same bytes. No Zip64: the writer refuses what would need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/result.h"

namespace zentrip::pak {

class StoredZipWriter {
 public:
  // out must outlive the writer; it is written as entries are added.
  explicit StoredZipWriter(std::ostream& out);

  Result<void> add(std::string_view name, std::span<const std::byte> data);
  // Writes the central directory and the end record; nothing may be added afterwards.
  Result<void> finish();

 private:
  struct Written {
    std::string name;
    uint32_t crc32;
    uint32_t size;
    uint32_t local_header_offset;
  };

  Result<void> check_stream() const;

  std::ostream& out_;
  uint64_t offset_ = 0;
  std::vector<Written> written_;
  bool finished_ = false;
};

}  // namespace zentrip::pak
