// The preferences payload as JSON: six pools by name, each entry a record with its key and value,
// followed by the model's "IsLoaded" flag, written without indentation.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/result.h"
#include "framework/prefs/entries.h"

namespace zentrip {

struct ReadBody {
  PrefsPools pools;
  // Entries dropped because a later one in the same pool had the same key ignoring case.
  int case_duplicates = 0;
  std::string first_duplicate;
};

std::string write_body_json(const PrefsPools& pools, bool is_loaded);
// The same into `out`, whose buffer is reused between saves.
void write_body_json(const PrefsPools& pools, bool is_loaded, std::string& out);
// Strict on what it takes: a pool that is not an object or a value of the wrong type fails the whole
// body, as a half-read body would silently lose settings.
Result<ReadBody> read_body_json(std::span<const std::byte> payload);
// The body is UTF-8: keys and texts that are not cannot be written, so the setters refuse them.
bool is_valid_utf8(std::string_view text);

}  // namespace zentrip
