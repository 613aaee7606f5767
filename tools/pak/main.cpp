// zentrip-pak: builds the asset package from its manifest, lists a package's records, extracts an entry.
// Usage is printed for a wrong command line; every failure is one line on stderr and a non-zero exit.
#include <cstdio>
#include <string>
#include <string_view>

#include "pak_build.h"
#include "pak_inspect.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  zentrip-pak build MANIFEST DATA_DIR GEN_DIR OUT   write the package (stored entries, sorted)\n"
    "  zentrip-pak list FILE                             one line per record, tab-separated: name, method,\n"
    "                                                    compressed size, size, data offset, streaming "
    "asset\n"
    "  zentrip-pak cat FILE NAME                         an entry's bytes to stdout (2: entry is "
    "compressed)\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view command = argv[1];
  if (command == "build" && argc == 6) {
    const zentrip::Result<size_t> built = zentrip::pak::build_package(argv[2], argv[3], argv[4], argv[5]);
    if (!built) {
      std::fprintf(stderr, "zentrip-pak: %s\n", built.error().describe().c_str());
      return 1;
    }
    return 0;
  }
  if (command == "list" && argc == 3) return zentrip::pak::list_package(argv[2], stdout, stderr);
  if (command == "cat" && argc == 4) return zentrip::pak::cat_entry(argv[2], argv[3], stdout, stderr);
  return usage();
}
