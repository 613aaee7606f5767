// Reading the manifest: split each line into its two fields, resolve the source against DATA_DIR or
// GEN_DIR, and expand directory mappings into one entry per file (sorted, so the result is stable).
#include "manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace zentrip::pak {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGenPrefix = "@gen/";

Error line_error(const fs::path& manifest, int line, const std::string& what) {
  return make_error(ErrorKind::Argument, manifest.string() + ":" + std::to_string(line) + ": " + what);
}

bool ends_with_slash(std::string_view text) { return !text.empty() && text.back() == '/'; }

// The source's path on disk; sources must stay inside their base directory.
Result<fs::path> resolve_source(std::string_view source, const fs::path& data_dir, const fs::path& gen_dir) {
  // "@gen/icons/a.png" becomes "icons/a.png" under gen_dir; without the prefix the whole text is
  // taken relative to data_dir. A bare "@gen/" leaves nothing and is refused.
  const bool generated = source.starts_with(kGenPrefix);
  const std::string_view relative = generated ? source.substr(kGenPrefix.size()) : source;
  const fs::path rel(relative);
  if (relative.empty() || rel.is_absolute()) {
    return make_error(ErrorKind::Argument, "the source must be a relative path: " + std::string(source));
  }
  // Compares whole path components, so a file name such as "a..b" is still accepted.
  for (const fs::path& part : rel) {
    if (part == "..") {
      return make_error(ErrorKind::Argument, "the source must not contain \"..\": " + std::string(source));
    }
  }
  return (generated ? gen_dir : data_dir) / rel;
}

Result<void> expand_directory(const std::string& package_dir, const fs::path& source_dir, int line,
                              std::vector<ManifestEntry>& out) {
  std::error_code error;
  std::vector<std::pair<std::string, fs::path>> found;
  for (fs::recursive_directory_iterator it(source_dir, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    // generic_string uses '/' on every platform, so package names do not depend on where the tool
    // runs. With package_dir "art/" the file "ui/a.png" becomes "art/ui/a.png".
    const std::string relative = it->path().lexically_relative(source_dir).generic_string();
    found.emplace_back(package_dir + relative, it->path());
  }
  // An error ends the loop just as the last file does, so it is checked here before a partial list
  // can be used.
  if (error) return make_error(ErrorKind::Io, "cannot list " + source_dir.string() + ": " + error.message());
  // Directory order is unspecified; sorting by package name gives the same result on every run.
  // Only the files of this mapping are sorted, and the mappings keep the order of the manifest.
  std::sort(found.begin(), found.end());
  // Every file carries the line number of the mapping it came from.
  for (auto& [name, path] : found) out.push_back(ManifestEntry{std::move(name), std::move(path), line});
  return {};
}

}  // namespace

Result<std::vector<ManifestEntry>> read_manifest(const fs::path& manifest, const fs::path& data_dir,
                                                 const fs::path& gen_dir) {
  std::ifstream in(manifest);
  if (!in) return make_error(ErrorKind::FileNotFound, "cannot open the manifest " + manifest.string());
  std::vector<ManifestEntry> entries;
  std::string text;
  // The count goes up in the loop header, so lines skipped with continue are counted too.
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream fields(text);
    std::string name;
    std::string source;
    std::string extra;
    // On a blank line the read fails and the line is skipped. A successful read gives at least one
    // character, so front() is valid.
    if (!(fields >> name) || name.front() == '#') continue;
    // A third field is an error, so neither names with blanks nor a comment after the source can
    // be used.
    if (!(fields >> source) || (fields >> extra)) {
      return line_error(manifest, line, "expected 'PACKAGE_NAME SOURCE' or 'PACKAGE_DIR/ SOURCE_DIR/'");
    }
    Result<fs::path> path = resolve_source(source, data_dir, gen_dir);
    if (!path) return line_error(manifest, line, path.error().message);
    std::error_code error;
    // Both fields must end in '/' or neither, so a single file is not mapped onto a directory name
    // or the other way round.
    if (ends_with_slash(name) != ends_with_slash(source)) {
      return line_error(manifest, line, "a directory mapping needs '/' at the end of both fields");
    }
    if (ends_with_slash(name)) {
      // The overload with an error code returns false instead of throwing, so a path that cannot
      // be examined is reported like a missing one. An existing but empty directory adds no
      // entries and is not an error.
      if (!fs::is_directory(path.value(), error)) {
        return line_error(manifest, line, "source directory not found: " + path.value().string());
      }
      Result<void> expanded = expand_directory(name, path.value(), line, entries);
      if (!expanded) return line_error(manifest, line, expanded.error().message);
    } else {
      if (!fs::is_regular_file(path.value(), error)) {
        return line_error(manifest, line, "source file not found: " + path.value().string());
      }
      entries.push_back(ManifestEntry{name, path.value(), line});
    }
  }
  // getline ends the loop both at the end of the file and on a read error; bad() tells the two
  // apart, so a manifest read only in part is not returned as complete.
  if (in.bad()) return make_error(ErrorKind::Io, "cannot read the manifest " + manifest.string());
  return entries;
}

}  // namespace zentrip::pak
