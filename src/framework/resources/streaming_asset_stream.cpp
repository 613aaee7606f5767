// The streaming-asset reader: lookups are binary searches over the sorted paths, reads open the package
// per call and read the stored bytes at the asset's offset, listings walk the directory's run of paths.
#include "framework/resources/streaming_asset_stream.h"

#include <algorithm>
#include <limits>
#include <regex>

#include "framework/resources/case_fold.h"
#include "framework/resources/file_stream.h"

namespace zentrip {
namespace {

// Serves files stored uncompressed inside one package, using an index that Initialize builds and
// the other methods share. Initialize has to run first, because until then the root path and the
// index are empty. A requested path is normalised and searched for ignoring case; its place in the
// sorted paths also picks the size and offset from the parallel list. Whole-file reads copy those
// bytes into a vector, while streams and text go through a window over a newly opened package.
// Bundle loads pass the package path and offset to the loader. The constant below is the first
// size that a whole-file read refuses.
constexpr uint64_t kMaxReadAllBytes = uint64_t{1} << 31;

// The file-name test of a listing: everything, an exact name ignoring case, or a wildcard pattern.
class NameFilter {
 public:
  // A null, empty or "*" pattern leaves both members unset, which matches everything. "a.json" has
  // no wildcard and is kept as an exact name, so no regex is built; "*.json" becomes a regex.
  explicit NameFilter(OptionalText pattern) {
    if (!pattern || pattern->empty() || *pattern == "*") return;
    if (pattern->find_first_of("*?") == std::string_view::npos) {
      exact_ = std::string(*pattern);
      return;
    }
    regex_.emplace(WildcardToRegex(*pattern), std::regex::ECMAScript | std::regex::icase);
  }

  // regex_match has to cover the whole name, so a pattern that fits only part of it does not
  // count.
  bool matches(std::string_view name) const {
    if (exact_) return equals_ignore_case(name, *exact_);
    if (regex_) return std::regex_match(name.begin(), name.end(), *regex_);
    return true;
  }

 private:
  // At most one of these two is set; with neither, every name passes.
  std::optional<std::string> exact_;
  std::optional<std::regex> regex_;
};

Error not_found(std::string_view path) {
  return make_error(ErrorKind::FileNotFound, "File not found: " + std::string(path));
}

}  // namespace

// loader_ points at this object's own null_loader_, which stays valid because the class cannot be
// copied or moved.
StreamingAssetStream::StreamingAssetStream(FileSystem& files) : files_(files), loader_(&null_loader_) {}

StreamingAssetStream::StreamingAssetStream(FileSystem& files, AssetBundleLoader& loader)
    : files_(files), loader_(&loader) {}

// The package is open only while the index is built; later reads open it again through root_.
// index_ is assigned only after a complete build, so an error never leaves it half filled. A
// repeated call returns success even when the first one failed, so the first result is the one to
// check.
Result<void> StreamingAssetStream::Initialize(const std::string& root_path) {
  if (is_initialized_) return {};
  is_initialized_ = true;
  root_ = root_path;
  std::unique_ptr<ReadableFile> package = files_.open_read(root_);
  if (!package) return make_error(ErrorKind::Argument, "Cannot open the package for reading: " + root_);
  Result<StreamingAssetIndex> built = BuildStreamingAssetIndex(*package);
  if (!built) return built.error();
  index_ = std::move(built).value();
  return {};
}

Result<ReadInfo> StreamingAssetStream::Lookup(OptionalText path) const {
  Result<std::string> normalized = NormalizeRelativePath(path, false);
  if (!normalized) return normalized.error();
  const auto& paths = index_.paths;
  // The comparison must be the one the index was sorted with, or the binary search misses entries.
  const auto it = std::lower_bound(paths.begin(), paths.end(), normalized.value(), IgnoreCaseLess{});
  // lower_bound gives the first path not less than the one asked for, which may be another file:
  // with only "/a" and "/c" indexed, "/b" lands on "/c". The equality test turns that into not
  // found.
  if (it == paths.end() || !equals_ignore_case(*it, normalized.value())) return not_found(*path);
  const PartInfo& info = index_.streaming_assets[static_cast<size_t>(it - paths.begin())];
  return ReadInfo{root_, info.size, info.offset, info.crc32};
}

// Only a FileNotFound error means false; other errors, such as a path that cannot be normalised,
// go back to the caller.
Result<bool> StreamingAssetStream::FileExists(OptionalText path) const {
  Result<ReadInfo> found = Lookup(path);
  if (found) return true;
  if (found.error().kind == ErrorKind::FileNotFound) return false;
  return found.error();
}

// Directories have no entries of their own; one exists when some indexed path starts with it. The
// text is first tried as a file, so that naming a file gives its own error.
Result<size_t> StreamingAssetStream::FindDirectory(OptionalText path, const std::string& normalized) const {
  const auto& paths = index_.paths;
  // The normalised text ends in "/", which no file's path does: the file test looks without it.
  const std::string_view as_file = std::string_view(normalized).substr(0, normalized.size() - 1);
  const auto file = std::lower_bound(paths.begin(), paths.end(), as_file, IgnoreCaseLess{});
  if (file != paths.end() && equals_ignore_case(*file, as_file)) {
    return make_error(ErrorKind::Io, "Not a directory: " + std::string(*path));
  }
  // The search can resume at file because the text without its "/" sorts before the text with it.
  // The two places may differ: "/conf.txt" sorts between "/conf" and "/conf/", as "." comes before
  // "/".
  const auto it = std::lower_bound(file, paths.end(), normalized, IgnoreCaseLess{});
  // Paths sharing the prefix sit together from the insertion point on, so one test decides.
  if (it == paths.end() || !starts_with_ignore_case(*it, normalized)) {
    return make_error(ErrorKind::DirectoryNotFound, "Directory not found: " + std::string(*path));
  }
  return static_cast<size_t>(it - paths.begin());
}

// Every FindDirectory error counts as false, including the one for a path that names a file; only
// a failed normalisation is returned as an error.
Result<bool> StreamingAssetStream::DirectoryExists(OptionalText path) const {
  Result<std::string> normalized = NormalizeRelativePath(path, true);
  if (!normalized) return normalized.error();
  return FindDirectory(path, normalized.value()).ok();
}

// Null and empty paths are refused here with Argument errors before any normalising; FileExists
// calls Lookup directly and skips these two tests.
Result<ReadInfo> StreamingAssetStream::LookupForRead(OptionalText path) const {
  if (!path) return make_error(ErrorKind::Argument, "path");
  if (path->empty()) return make_error(ErrorKind::Argument, "Empty path");
  return Lookup(path);
}

Result<std::vector<std::byte>> StreamingAssetStream::ReadAllBytes(OptionalText path) const {
  Result<ReadInfo> info = LookupForRead(path);
  if (!info) return info.error();
  std::unique_ptr<ReadableFile> package = files_.open_read(root_);
  if (!package) return make_error(ErrorKind::FileNotFound, "Cannot open the package: " + root_);
  FileStream stream(std::move(package));
  const ReadInfo& where = info.value();
  if (where.offset != 0) {
    // Seek takes a signed offset, so a value above the int64_t maximum has to be refused before
    // the cast.
    if (where.offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return make_error(ErrorKind::Io, "Seek failed in the package: " + root_);
    }
    Result<int64_t> at = stream.Seek(static_cast<int64_t>(where.offset), SeekOrigin::Begin);
    if (!at) return at.error();
    if (static_cast<uint64_t>(at.value()) != where.offset) {
      return make_error(ErrorKind::Io, "Seek failed in the package: " + root_);
    }
  }
  // The limit itself is refused: 2147483647 bytes pass this test, 2147483648 do not.
  if (where.size >= kMaxReadAllBytes) {
    return make_error(ErrorKind::Io, "File too long: " + std::string(*path));
  }
  // A damaged record can claim more bytes than the package holds: fail before allocating for them.
  const auto package_size = static_cast<uint64_t>(stream.Length().value());
  // Comparing with the remainder avoids overflow in offset + size, and testing the offset first
  // keeps the subtraction from wrapping. In a package of 1000 bytes with offset 900, a size of 100
  // passes and 101 fails.
  if (where.offset > package_size || where.size > package_size - where.offset) {
    return make_error(ErrorKind::EndOfStream, "Unable to read beyond the end of the stream");
  }
  std::vector<std::byte> bytes(static_cast<size_t>(where.size));
  // A single Read may return fewer bytes than asked for, so ReadExactly loops; for an empty asset
  // it returns at once.
  Result<void> read = ReadExactly(stream, bytes);
  if (!read) return read.error();
  return bytes;
}

// Each call opens the package separately, so streams handed out together do not share a position.
Result<std::unique_ptr<ReadOnlyStream>> StreamingAssetStream::OpenRead(OptionalText path) const {
  Result<ReadInfo> info = LookupForRead(path);
  if (!info) return info.error();
  std::unique_ptr<ReadableFile> package = files_.open_read(root_);
  if (!package) return make_error(ErrorKind::FileNotFound, "Cannot open the package: " + root_);
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (info.value().offset > limit || info.value().size > limit) {
    return make_error(ErrorKind::Argument, "offset");
  }
  // If the window cannot be made, the stream (and the file) close as this shared owner goes away.
  auto stream = std::make_shared<FileStream>(std::move(package));
  // The final false is leave_open: closing the window also closes the package stream, which nobody
  // else holds after this return.
  return ReadOnlyStream::Create(stream, static_cast<int64_t>(info.value().offset),
                                static_cast<int64_t>(info.value().size), false);
}

// The reader takes over the window, and the window holds the package stream, so the caller has one
// object to keep.
Result<std::unique_ptr<TextReader>> StreamingAssetStream::OpenText(OptionalText path) const {
  Result<std::unique_ptr<ReadOnlyStream>> stream = OpenRead(path);
  if (!stream) return stream.error();
  return std::make_unique<TextReader>(std::move(stream).value());
}

Result<std::string> StreamingAssetStream::ReadAllText(OptionalText path) const {
  Result<std::unique_ptr<TextReader>> reader = OpenText(path);
  if (!reader) return reader.error();
  return reader.value()->ReadToEnd();
}

// An error partway discards the lines read so far. A blank line is a present but empty string and
// does not end the loop; only a missing value does.
Result<std::vector<std::string>> StreamingAssetStream::ReadAllLines(OptionalText path) const {
  Result<std::unique_ptr<TextReader>> reader = OpenText(path);
  if (!reader) return reader.error();
  std::vector<std::string> lines;
  while (true) {
    Result<std::optional<std::string>> line = reader.value()->ReadLine();
    if (!line) return line.error();
    if (!line.value()) return lines;
    lines.push_back(std::move(*line.value()));
  }
}

Result<std::vector<std::string>> StreamingAssetStream::GetFiles(OptionalText path) const {
  return GetFiles(path, std::nullopt, SearchOption::TopDirectoryOnly);
}

Result<std::vector<std::string>> StreamingAssetStream::GetFiles(OptionalText path, OptionalText search_pattern) const {
  return GetFiles(path, search_pattern, SearchOption::TopDirectoryOnly);
}

Result<std::vector<std::string>> StreamingAssetStream::GetFiles(OptionalText path, OptionalText search_pattern,
                                                                SearchOption search_option) const {
  // path is dereferenced further down, so null has to stop here.
  if (!path) return make_error(ErrorKind::Argument, "path");
  Result<std::string> normalized = NormalizeRelativePath(path, true);
  if (!normalized) return normalized.error();
  const std::string& directory = normalized.value();
  Result<size_t> first = FindDirectory(path, directory);
  if (!first) return first.error();

  const NameFilter filter(search_pattern);
  // Results are built from the caller's path plus the part below the directory, not from the
  // indexed path as a whole.
  std::string base = FixTrailingDirectorySeparators(*path);
  if (base == "/") base.clear();
  std::vector<std::string> files;
  const auto& paths = index_.paths;
  // The paths are sorted, so the directory's files form one run and the first path without the
  // prefix ends the listing. Results keep the index order.
  for (size_t i = first.value(); i < paths.size() && starts_with_ignore_case(paths[i], directory); ++i) {
    // directory ends in "/", so for "/conf/" the path "/conf/ui/a.json" leaves "ui/a.json". The
    // slash in it marks a subfolder, which a top-level listing skips; otherwise the filter sees
    // just "a.json".
    const std::string_view below = std::string_view(paths[i]).substr(directory.size());
    const size_t slash = below.rfind('/');
    if (slash != std::string_view::npos && search_option == SearchOption::TopDirectoryOnly) continue;
    const std::string_view name = slash == std::string_view::npos ? below : below.substr(slash + 1);
    if (!filter.matches(name)) continue;
    Result<std::string> joined = CombineSlash(base, below);
    if (!joined) return joined.error();
    files.push_back(std::move(joined).value());
  }
  return files;
}

// The crc handed on is the caller's, not the CRC-32 held in the index. The loader returns nothing,
// so success means only that the path was found and the request passed on.
Result<void> StreamingAssetStream::LoadAssetBundle(OptionalText path, uint32_t crc) {
  Result<ReadInfo> info = LookupForRead(path);
  if (!info) return info.error();
  loader_->LoadFromFile(info.value().read_path, crc, info.value().offset);
  return {};
}

// The lookup still happens before returning, so a missing path is reported here and not later.
Result<void> StreamingAssetStream::LoadAssetBundleAsync(OptionalText path, uint32_t crc) {
  Result<ReadInfo> info = LookupForRead(path);
  if (!info) return info.error();
  loader_->LoadFromFileAsync(info.value().read_path, crc, info.value().offset);
  return {};
}

}  // namespace zentrip
