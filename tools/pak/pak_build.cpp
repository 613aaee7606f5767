// The package build: read the manifest, check and sort the names, then stream each source into the
// writer. The output depends only on the names and the bytes, never on file times or listing order.
#include "pak_build.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/resources/case_fold.h"
#include "package_name.h"
#include "stored_zip_writer.h"

namespace zentrip::pak {
namespace {

namespace fs = std::filesystem;

// Loads the whole source into memory, so a build needs room for its largest file. Any failure to
// open is reported as FileNotFound, whatever the real cause.
Result<std::vector<std::byte>> read_source(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error(ErrorKind::FileNotFound, "cannot open " + path.string());
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error(ErrorKind::Io, "cannot read " + path.string());
  std::vector<std::byte> bytes(raw.size());
  std::transform(raw.begin(), raw.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
  return bytes;
}

// "data/manifest.txt:12: assets/a.json", the way compilers point at a line.
std::string where(const ManifestEntry& entry, const fs::path& manifest) {
  return manifest.string() + ":" + std::to_string(entry.line) + ": " + entry.package_name;
}

// Fills tmp only; putting it in place or deleting it is left to build_package. The stream is
// local, so it is closed on every return path before the caller renames or removes the file.
Result<size_t> write_package(const std::vector<ManifestEntry>& entries, const fs::path& manifest, const fs::path& tmp) {
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  if (!out) return make_error(ErrorKind::Io, "cannot create " + tmp.string());
  StoredZipWriter writer(out);
  for (const ManifestEntry& entry : entries) {
    Result<std::vector<std::byte>> bytes = read_source(entry.source);
    // The kind is kept and only the message gains the manifest position, so callers can still tell
    // a missing file from a failed write.
    if (!bytes) return make_error(bytes.error().kind, where(entry, manifest) + ": " + bytes.error().message);
    Result<void> added = writer.add(entry.package_name, bytes.value());
    if (!added) return make_error(added.error().kind, where(entry, manifest) + ": " + added.error().message);
  }
  Result<void> finished = writer.finish();
  if (!finished) return make_error(finished.error().kind, tmp.string() + ": " + finished.error().message);
  // Closing flushes what the stream still buffers, and a failure there shows up only in the stream
  // state. The test must therefore come after close, or a full disk could pass as success.
  out.close();
  if (!out) return make_error(ErrorKind::Io, "cannot write " + tmp.string());
  return entries.size();
}

}  // namespace

Result<std::vector<ManifestEntry>> check_and_sort(std::vector<ManifestEntry> entries, const fs::path& manifest) {
  for (const ManifestEntry& entry : entries) {
    if (const auto problem = package_name_problem(entry.package_name)) {
      return make_error(ErrorKind::Argument, where(entry, manifest) + ": " + *problem);
    }
  }
  // Names equal apart from case become neighbours here, which the duplicate check below depends
  // on. Being stable, the sort also keeps such names in manifest order, so the later line is the
  // one reported.
  std::stable_sort(entries.begin(), entries.end(), [](const ManifestEntry& a, const ManifestEntry& b) {
    return compare_ignore_case(a.package_name, b.package_name) < 0;
  });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (!equals_ignore_case(entries[i - 1].package_name, entries[i].package_name)) continue;
    const bool same = entries[i - 1].package_name == entries[i].package_name;
    return make_error(ErrorKind::Argument, where(entries[i], manifest) +
                                               (same ? " is mapped twice (also " : " differs only in case from ") +
                                               where(entries[i - 1], manifest) + (same ? ")" : ""));
  }
  return entries;
}

Result<size_t> build_package(const fs::path& manifest, const fs::path& data_dir, const fs::path& gen_dir,
                             const fs::path& out) {
  Result<std::vector<ManifestEntry>> read = read_manifest(manifest, data_dir, gen_dir);
  if (!read) return read.error();
  Result<std::vector<ManifestEntry>> sorted = check_and_sort(std::move(read).value(), manifest);
  if (!sorted) return sorted.error();

  // The suffix goes on the full file name, so x.pak becomes x.pak.tmp in the same directory and
  // the rename does not have to cross file systems.
  fs::path tmp = out;
  tmp += ".tmp";
  Result<size_t> written = write_package(sorted.value(), manifest, tmp);
  std::error_code error;
  if (!written) {
    fs::remove(tmp, error);
    return written;
  }
  fs::rename(tmp, out, error);
  if (error) {
    // The text must be taken before the cleanup, because remove overwrites the same error_code.
    const std::string why = error.message();
    fs::remove(tmp, error);
    return make_error(ErrorKind::Io, "cannot rename " + tmp.string() + " to " + out.string() + ": " + why);
  }
  return written;
}

}  // namespace zentrip::pak
