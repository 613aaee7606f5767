// The platform's Java bridge: static and instance calls on named Java classes, and the named messages the
// Java side sends back to scene objects. Desktop hosts stand-ins of the Java components (platform/desktop/ and
// framework_desktop/).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zentrip {

// A Java object the bridge holds for us (the current activity, a bridge's single instance).
// Id 0 is no object.
struct JavaObject {
  uint32_t id = 0;
  bool valid() const { return id != 0; }
  friend bool operator==(JavaObject, JavaObject) = default;
};

using JavaArg = std::variant<JavaObject, std::string, int32_t, bool>;
using JavaArgs = std::vector<JavaArg>;

// What the caller expects back; a call whose method returns another type fails, as it does through JNI.
enum class JavaType { Void, Bool, String, Object };

struct JavaResult {
  bool ok = false;
  std::variant<std::monostate, bool, std::string, JavaObject> value;
  std::string error;  // why the call failed: no such class or method, or what the Java side threw

  static JavaResult done() { return JavaResult{true, std::monostate{}, {}}; }
  static JavaResult of(bool v) { return JavaResult{true, v, {}}; }
  static JavaResult of(std::string v) { return JavaResult{true, std::move(v), {}}; }
  static JavaResult of(JavaObject v) { return JavaResult{true, v, {}}; }
  static JavaResult failure(std::string why) { return JavaResult{false, std::monostate{}, std::move(why)}; }

  // The value when the call succeeded with that type, else `fallback`.
  bool bool_or(bool fallback) const {
    const bool* v = std::get_if<bool>(&value);
    return ok && v != nullptr ? *v : fallback;
  }
  std::string string_or(std::string_view fallback) const {
    const std::string* v = std::get_if<std::string>(&value);
    return ok && v != nullptr ? *v : std::string(fallback);
  }
};

// A message from the Java side to a scene object's operation, with its one string argument.
struct JavaMessage {
  std::string object;  // "LKADVexaMgr"
  std::string method;  // "onADCloseCallback"
  std::string arg;
};

class JavaBridge {
 public:
  using MessageSink = std::function<void(const JavaMessage&)>;

  virtual ~JavaBridge() = default;

  // The activity the engine's player class exposes; most utility calls pass it first.
  virtual JavaObject current_activity() = 0;
  virtual JavaResult call_static(std::string_view class_name, std::string_view method, JavaType returns,
                                 std::span<const JavaArg> args) = 0;
  virtual JavaResult call(JavaObject target, std::string_view method, JavaType returns,
                          std::span<const JavaArg> args) = 0;
  // Frame step 3: hands every message that arrived since the last frame to `deliver`, in arrival order.
  virtual void deliver_messages(const MessageSink& deliver) = 0;

  JavaResult call_static(std::string_view class_name, std::string_view method, JavaType returns,
                         std::initializer_list<JavaArg> args) {
    return call_static(class_name, method, returns, std::span<const JavaArg>(args.begin(), args.size()));
  }
  JavaResult call(JavaObject target, std::string_view method, JavaType returns, std::initializer_list<JavaArg> args) {
    return call(target, method, returns, std::span<const JavaArg>(args.begin(), args.size()));
  }
};

}  // namespace zentrip
