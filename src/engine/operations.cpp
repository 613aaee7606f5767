// Named operations: parsing of bindings and dispatch.
#include "engine/operations.h"

#include <charconv>

namespace zentrip {

// Splits at the first space and then at the first dot, so "gatya.gatyaGo 200" gives target
// "gatya", op "gatyaGo" and the integer 200. Only space characters are trimmed; a tab stays part
// of the text.
std::optional<OpCall> parse_op_call(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  const std::string_view name = text.substr(0, space);
  const std::size_t dot = name.find('.');
  // Both halves must be non-empty: "main", ".kuriku" and "main." are all rejected. A second dot
  // stays in the op.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= name.size()) return std::nullopt;
  OpCall call{std::string(name.substr(0, dot)), std::string(name.substr(dot + 1)), {}};
  if (space != std::string_view::npos) {
    std::string_view arg = text.substr(space + 1);
    while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    // Only a number that fills the whole argument becomes an int. "12abc", "+5" or a value too
    // large for int stays a string.
    if (ec == std::errc{} && ptr == arg.data() + arg.size()) {
      call.arg = value;
    } else {
      call.arg = std::string(arg);
    }
  }
  return call;
}

std::string op_arg_text(const OpArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
  if (const std::string* s = std::get_if<std::string>(&arg)) return *s;
  return {};
}

void Operations::add(const std::string& target, const std::string& op, Fn fn) {
  // Adding a name that is already registered replaces its operation.
  ops_[target + "." + op] = std::move(fn);
}

void Operations::add(const std::string& target, const std::string& op, std::function<void()> fn) {
  ops_[target + "." + op] = [f = std::move(fn)](const OpArg&) { f(); };
}

void Operations::remove_target(const std::string& target) {
  // The trailing dot keeps "main" from also removing the operations of a target named "main2".
  const std::string prefix = target + ".";
  // The map is sorted, so names sharing the prefix sit together and the loop can stop at the first
  // mismatch.
  for (auto it = ops_.lower_bound(prefix); it != ops_.end() && it->first.starts_with(prefix);) it = ops_.erase(it);
}

bool Operations::has(std::string_view full_name) const { return ops_.find(full_name) != ops_.end(); }

bool Operations::dispatch(const OpCall& call) {
  // Runs before the lookup, so operations registered by this hook are found by the same call.
  if (before_) before_();
  const auto it = ops_.find(call.full());
  const bool found = it != ops_.end();
  // The observer hears of unknown operations too, and before the operation runs.
  if (observer_) observer_(call, found);
  if (!found) {
    log_.warning("[Ops] unknown operation " + call.full());
    return false;
  }
  // Copy: the operation may replace itself in the registry while it runs.
  const Fn fn = it->second;
  fn(call.arg);
  return true;
}

bool Operations::dispatch(std::string_view text) {
  const auto call = parse_op_call(text);
  // Malformed text ends here, so neither the hook nor the observer runs for it.
  if (!call) {
    log_.warning("[Ops] malformed operation \"" + std::string(text) + "\"");
    return false;
  }
  return dispatch(*call);
}

}  // namespace zentrip
