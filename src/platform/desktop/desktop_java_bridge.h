// The desktop's Java bridge: named classes served by C++ stand-ins (hosts), one object per hosted class,
// and a queue of messages to scene objects handed over once a frame. Unknown classes and methods fail
// as they would through JNI, so every caller's fallback path is the real one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/java_bridge.h"

namespace zentrip {

// One Java class as the desktop plays it.
class JavaClassHost {
 public:
  virtual ~JavaClassHost() = default;
  virtual JavaResult call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) = 0;
  // Instance methods of the class's one object.
  virtual JavaResult call_instance(std::string_view method, JavaType /*returns*/, std::span<const JavaArg> /*args*/) {
    return JavaResult::failure("java.lang.NoSuchMethodError: " + std::string(method));
  }
};

// True when the arguments have exactly these types, in this order.
template <class... P>
bool takes(std::span<const JavaArg> args) {
  if (args.size() != sizeof...(P)) return false;
  if constexpr (sizeof...(P) == 0) {
    return true;
  } else {
    size_t i = 0;
    return (std::holds_alternative<P>(args[i++]) && ...);
  }
}

class DesktopJavaBridge final : public JavaBridge {
 public:
  // The activity's class; the desktop activity has no methods unless a host is given for it.
  static constexpr std::string_view kActivityClass = "desktop.Activity";

  using JavaBridge::call;
  using JavaBridge::call_static;

  // `host` must outlive the bridge; a second host for the same class replaces the first.
  void host(std::string_view class_name, JavaClassHost& host);
  // The one object of a class (made on first use), for hosts whose static calls hand out an instance.
  JavaObject object_of(std::string_view class_name);
  // A message the Java side sends; delivered with the next frame's messages.
  void post(JavaMessage message) { inbox_.push_back(std::move(message)); }

  JavaObject current_activity() override { return object_of(kActivityClass); }
  JavaResult call_static(std::string_view class_name, std::string_view method, JavaType returns,
                         std::span<const JavaArg> args) override;
  JavaResult call(JavaObject target, std::string_view method, JavaType returns, std::span<const JavaArg> args) override;
  void deliver_messages(const MessageSink& deliver) override;

 private:
  std::map<std::string, JavaClassHost*, std::less<>> hosts_;
  std::vector<std::string> objects_;  // the class of object id i + 1
  std::vector<JavaMessage> inbox_;
};

}  // namespace zentrip
