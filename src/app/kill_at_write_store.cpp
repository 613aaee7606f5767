// The kill-at-write decorator.
#include "app/kill_at_write_store.h"

#include <cstdio>
#include <cstdlib>

#include "engine/parse_number.h"

namespace zentrip::app {

std::optional<KillAtWrite> parse_kill_at_write(std::string_view text) {
  KillAtWrite at;
  const std::size_t hash = text.rfind('#');
  at.key = std::string(text.substr(0, hash));
  if (hash != std::string_view::npos && !parse_whole(text.substr(hash + 1), at.nth)) return std::nullopt;
  if (at.key.empty() || at.nth < 1) return std::nullopt;
  return at;
}

void KillAtWriteStore::set_int(std::string_view key, int32_t value) {
  before_write(key);
  inner_->set_int(key, value);
}

void KillAtWriteStore::set_string(std::string_view key, std::string_view value) {
  before_write(key);
  inner_->set_string(key, value);
}

void KillAtWriteStore::before_write(std::string_view key) {
  if (!armed_ || key != at_.key || ++seen_ < at_.nth) return;
  // At once, as a kill would: no destructor, no commit of an open group, no buffered output.
  std::fprintf(stderr, "zentrip: --kill-at-write %s#%d: ended before that write\n", at_.key.c_str(), at_.nth);
  std::_Exit(kExitStatus);
}

}  // namespace zentrip::app
