// `zentrip-pak list` and `zentrip-pak cat`: a package seen through the same ZIP-record code the game uses.
// Both return the process exit code and write their own messages.
#pragma once

#include <cstdio>
#include <string>

namespace zentrip::pak {

// One line per central directory record, tab-separated:
// name, method, compressed size, uncompressed size, data offset, whether the streaming-asset index takes it.
int list_package(const std::string& file, std::FILE* out, std::FILE* err);

// The entry's bytes; 1 for an unknown name or a damaged package, 2 for a compressed entry.
int cat_entry(const std::string& file, const std::string& name, std::FILE* out, std::FILE* err);

}  // namespace zentrip::pak
