// Durable files on the local disk: read whole, replaced through a synced temp file and a rename.
// The folder is synced after each rename, so the new name itself survives a power cut.
#pragma once

#include <span>
#include <string>

#include "platform/durable_files.h"

namespace zentrip {

class PosixDurableFiles final : public DurableFiles {
 public:
  FileBytes read_all(const std::string& path) override;
  using DurableFiles::write_atomic;
  FileOutcome write_atomic(const std::string& path, std::span<const std::byte> bytes, const std::string& temp) override;
  FileOutcome move_aside(const std::string& from, const std::string& to) override;
  FileOutcome remove(const std::string& path) override;
  FileOutcome make_directories(const std::string& dir) override;
};

}  // namespace zentrip
