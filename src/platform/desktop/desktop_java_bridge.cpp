// Routing of bridge calls to the hosted stand-ins.
#include "platform/desktop/desktop_java_bridge.h"

#include <algorithm>
#include <utility>

namespace zentrip {

// Forwards each call to the host registered for its class, and turns an unknown class or a bad
// object into a failed JavaResult. An object is just an id for a class name, so an instance call
// goes from id to name to host.
void DesktopJavaBridge::host(std::string_view class_name, JavaClassHost& host) {
  hosts_[std::string(class_name)] = &host;
}

// The id is the index plus one, as 0 means no object: the first class asked for gets 1, the second
// 2. Reordering or removing entries would make ids already handed out name another class.
JavaObject DesktopJavaBridge::object_of(std::string_view class_name) {
  const auto it = std::find(objects_.begin(), objects_.end(), class_name);
  if (it != objects_.end()) return JavaObject{static_cast<uint32_t>(it - objects_.begin()) + 1};
  objects_.emplace_back(class_name);
  return JavaObject{static_cast<uint32_t>(objects_.size())};
}

JavaResult DesktopJavaBridge::call_static(std::string_view class_name, std::string_view method, JavaType returns,
                                          std::span<const JavaArg> args) {
  const auto it = hosts_.find(class_name);
  if (it == hosts_.end()) return JavaResult::failure("java.lang.ClassNotFoundException: " + std::string(class_name));
  return it->second->call_static(method, returns, args);
}

JavaResult DesktopJavaBridge::call(JavaObject target, std::string_view method, JavaType returns,
                                   std::span<const JavaArg> args) {
  if (!target.valid() || target.id > objects_.size()) {
    return JavaResult::failure("java.lang.NullPointerException: " + std::string(method) + " on no object");
  }
  const std::string& class_name = objects_[target.id - 1];
  const auto it = hosts_.find(class_name);
  // object_of does not check hosts_, so a valid object can still have no host.
  if (it == hosts_.end()) {
    return JavaResult::failure("java.lang.NoSuchMethodError: " + class_name + "." + std::string(method));
  }
  return it->second->call_instance(method, returns, args);
}

void DesktopJavaBridge::deliver_messages(const MessageSink& deliver) {
  // Messages posted while these are delivered wait for the next frame, as replies do.
  std::vector<JavaMessage> now;
  // Swapping first keeps a post made inside `deliver` from growing the vector being looped over.
  now.swap(inbox_);
  for (const JavaMessage& m : now) deliver(m);
}

}  // namespace zentrip
