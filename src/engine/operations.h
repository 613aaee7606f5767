// One registry of named operations ("main.kuriku"), serving button bindings, named delayed calls
// and messages sent to scene objects. The trace logs what it dispatches.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/log.h"

namespace zentrip {

// An operation's optional argument: none, an integer or a string ("gatya.gatyaGo 200").
using OpArg = std::variant<std::monostate, int, std::string>;

struct OpCall {
  std::string target;  // "main"
  std::string op;      // "kuriku"
  OpArg arg;
  std::string full() const { return target + "." + op; }
};

// Parses "main.kuriku", "gatya.gatyaGo 200" or "genngo.genngo French"; nullopt when malformed.
std::optional<OpCall> parse_op_call(std::string_view text);
std::string op_arg_text(const OpArg& arg);

class Operations {
 public:
  using Fn = std::function<void(const OpArg&)>;
  using Observer = std::function<void(const OpCall&, bool found)>;

  explicit Operations(const Log& log) : log_(log) {}

  void add(const std::string& target, const std::string& op, Fn fn);
  void add(const std::string& target, const std::string& op, std::function<void()> fn);
  void remove_target(const std::string& target);
  bool has(std::string_view full_name) const;

  // Unknown operations log a warning and do nothing.
  bool dispatch(const OpCall& call);
  bool dispatch(std::string_view text);
  void set_observer(Observer o) { observer_ = std::move(o); }
  // Runs before every dispatch (the engine builds the screens an operation may drive).
  void set_before_dispatch(std::function<void()> f) { before_ = std::move(f); }

 private:
  const Log& log_;
  std::map<std::string, Fn, std::less<>> ops_;
  Observer observer_;
  std::function<void()> before_;
};

}  // namespace zentrip
