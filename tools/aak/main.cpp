// zentrip-aak write PLAYERS.json DIR [KEY] | read DIR [KEY]: see aak_fixture.h.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "aak/aak_fixture.h"
#include "compliance/scrambler.h"
#include "platform/posix/durable_files_posix.h"

// Command-line front end for the fixture functions. It checks the command and argument count,
// derives the key, then either prints the stored model or builds a store from a description file.
// A usage error exits with 2, a failed operation with 1.
int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  const bool write = cmd == "write" && (argc == 4 || argc == 5);
  const bool read = cmd == "read" && (argc == 3 || argc == 4);
  if (!write && !read) {
    std::fprintf(stderr, "usage: zentrip-aak write PLAYERS.json DIR [KEY] | read DIR [KEY]\n");
    return 2;
  }
  // Log text goes to stderr, so stdout carries just the model. The length is passed because a
  // string_view need not end in a null byte.
  zentrip::Log log([](zentrip::LogLevel, std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  });
  // The optional key comes last: after two operands for write, after one for read.
  const int key_at = write ? 4 : 3;
  const std::string key = zentrip::aak::scrambler_key_from_setting(argc > key_at ? argv[key_at] : "", log);
  zentrip::PosixDurableFiles files;
  std::string error;
  if (read) {
    const std::string model = zentrip::aak::read_aak_model(argv[2], key, files, error);
    if (!error.empty()) {
      std::fprintf(stderr, "zentrip-aak: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", model.c_str());
    return 0;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zentrip-aak: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream players;
  players << in.rdbuf();
  // The folder must exist before the store is written into it.
  if (const auto made = files.make_directories(argv[3]); !made.ok) {
    std::fprintf(stderr, "zentrip-aak: %s\n", made.error.c_str());
    return 1;
  }
  if (!zentrip::aak::write_aak_fixture(players.str(), argv[3], key, files, log, error)) {
    std::fprintf(stderr, "zentrip-aak: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
