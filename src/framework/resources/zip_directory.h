// One walk of a package's central directory, shared by every reader of the package, and the step from
// a record to the first byte of its data. The directory is read once (or used in place when mapped).
#pragma once

#include <cstdint>
#include <functional>

#include "framework/core/result.h"
#include "framework/resources/zip_records.h"
#include "platform/files.h"

namespace zentrip {

// Called for every record in directory order; an error stops the walk and is returned as is.
using CentralDirectoryVisitor = std::function<Result<void>(const ZipCentralDirectoryFileHeader&)>;

// Reads the end records, then every record from the directory's start until a signature does not match.
// Returns the number of records; a count that differs from the end record's gives
// "Number of entries does not match".
Result<uint64_t> WalkCentralDirectory(ReadableFile& file, const CentralDirectoryVisitor& visit);

// The offset of an entry's data: just past its local header, name and extra field.
// A wrong signature or a header that runs past the end of the file gives "Local file header corrupt".
Result<uint64_t> ReadLocalFileDataOffset(ReadableFile& file, uint64_t local_header_offset);

// Stored without compression, so the package bytes are the entry's bytes.
bool IsStoredUncompressed(const ZipCentralDirectoryFileHeader& header);
// Zip tools write folders as entries of their own whose names end in "/".
bool IsDirectoryEntry(const ZipCentralDirectoryFileHeader& header);

}  // namespace zentrip
