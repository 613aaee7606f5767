// The utility class's methods, with the argument lists the framework passes (the activity first for
// most). A call with another signature fails like a missing Java method.
#include "framework_desktop/desktop_core_utils.h"

#include <cstddef>
#include <utility>

#include "framework/device/lk_core_utils.h"
#include "framework/prefs/base64.h"

namespace zentrip {
namespace {

// Does no checking of its own: i must be within args, and std::get throws on another type. The
// takes check in call_static runs first and settles both.
const std::string& text_arg(std::span<const JavaArg> args, size_t i) { return std::get<std::string>(args[i]); }

}  // namespace

// One row per method: Java name, return type, argument check and handler. The argument list in
// takes must agree with the indexes its handler reads. call_static stops at the first row with a
// matching name, so a second row of the same name would not be reached.
const DesktopCoreUtils::Method DesktopCoreUtils::kMethods[] = {
    {"readTextFileFromAssets", JavaType::String, &takes<JavaObject, std::string>,
     &DesktopCoreUtils::read_text_file_from_assets},
    {"getDeviceCRC", JavaType::String, &takes<JavaObject>, &DesktopCoreUtils::get_device_crc},
    {"getAppName", JavaType::String, &takes<JavaObject>, &DesktopCoreUtils::get_app_name},
    {"getAppVersion", JavaType::String, &takes<JavaObject>, &DesktopCoreUtils::get_app_version},
    {"isDebugVersion", JavaType::Bool, &takes<JavaObject>, &DesktopCoreUtils::is_debug_version},
    {"encodeBase64", JavaType::String, &takes<std::string>, &DesktopCoreUtils::encode_base64_text},
    {"decodeBase64", JavaType::String, &takes<std::string>, &DesktopCoreUtils::decode_base64_text},
    {"broadcastCommand", JavaType::Void, &takes<JavaObject, int32_t, std::string>,
     &DesktopCoreUtils::broadcast_command},
    {"openShareDialog", JavaType::Void, &takes<JavaObject, std::string, std::string>,
     &DesktopCoreUtils::open_share_dialog},
    {"showAlertDialog", JavaType::Void, &takes<JavaObject, std::string, std::string>,
     &DesktopCoreUtils::show_alert_dialog},
    {"execApplicationQuit", JavaType::Void, &takes<>, &DesktopCoreUtils::exec_application_quit},
};

DesktopCoreUtils::DesktopCoreUtils(const PackageAssets& assets, DeviceChecksum& checksum, const Log& log,
                                   DesktopAppInfo info, DesktopUtilityHooks hooks)
    : assets_(assets), checksum_(checksum), log_(log), info_(std::move(info)), hooks_(std::move(hooks)) {}

void DesktopCoreUtils::host_on(DesktopJavaBridge& bridge) { bridge.host(LKCoreUtils::JAVA_CLASS, *this); }

// Finds the row by name, then requires the exact return type and arguments before running the
// handler. Everything that does not fit comes back as a failure result that names the Java
// exception.
JavaResult DesktopCoreUtils::call_static(std::string_view method, JavaType returns, Args args) {
  for (const Method& m : kMethods) {
    if (m.name != method) continue;
    // Leaves the loop for the NoSuchMethodError below, so a wrong signature and an unknown name
    // fail alike.
    if (m.returns != returns || !m.takes(args)) break;
    // The activity stands for the app's context: a call without one fails as a null context would.
    if (!args.empty() && std::holds_alternative<JavaObject>(args[0]) && !std::get<JavaObject>(args[0]).valid()) {
      return JavaResult::failure("java.lang.NullPointerException: " + std::string(method) + " without an activity");
    }
    return (this->*m.run)(args);
  }
  return JavaResult::failure("java.lang.NoSuchMethodError: " + std::string(method) + " with these arguments");
}

// args[0] is the activity, so the asset name is args[1].
JavaResult DesktopCoreUtils::read_text_file_from_assets(Args args) {
  Result<std::string> text = assets_.read(text_arg(args, 1));
  if (!text) return JavaResult::failure("java.io.IOException: " + text.error().describe());
  return JavaResult::of(std::move(text).value());
}

JavaResult DesktopCoreUtils::get_device_crc(Args) {
  std::string crc = checksum_.value();
  // An empty checksum is reported as a failure, so that the caller does not take it for a device's
  // value.
  if (crc.empty()) return JavaResult::failure("java.lang.IllegalStateException: no device checksum");
  return JavaResult::of(std::move(crc));
}

JavaResult DesktopCoreUtils::get_app_name(Args) { return JavaResult::of(info_.name); }
JavaResult DesktopCoreUtils::get_app_version(Args) { return JavaResult::of(info_.version); }
JavaResult DesktopCoreUtils::is_debug_version(Args) { return JavaResult::of(info_.debug); }

JavaResult DesktopCoreUtils::encode_base64_text(Args args) {
  const std::string& value = text_arg(args, 0);
  // The span carries the string's size, so NUL characters inside the text are encoded too.
  return JavaResult::of(encode_base64(std::as_bytes(std::span<const char>(value.data(), value.size()))));
}

JavaResult DesktopCoreUtils::decode_base64_text(Args args) {
  const std::optional<std::vector<std::byte>> bytes = decode_base64(text_arg(args, 0));
  if (!bytes) return JavaResult::failure("java.lang.IllegalArgumentException: not Base64");
  // Built from pointer and size, so zero bytes do not cut the text short. The bytes are passed on
  // as they are, with no check that they form valid text.
  return JavaResult::of(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The log gets only the code, not the text that comes with it. The hook is optional: without one
// the call still succeeds.
JavaResult DesktopCoreUtils::broadcast_command(Args args) {
  const auto code = std::get<int32_t>(args[1]);
  log_.info("broadcastCommand " + std::to_string(code));
  if (hooks_.broadcast) hooks_.broadcast(code, text_arg(args, 2));
  return JavaResult::done();
}

// Unlike the broadcast and the alert, this needs its hook, and the caller is told when nothing can
// be shown.
JavaResult DesktopCoreUtils::open_share_dialog(Args args) {
  if (!hooks_.share) return JavaResult::failure("java.lang.IllegalStateException: no share sheet on this desktop");
  hooks_.share(text_arg(args, 1), text_arg(args, 2));
  return JavaResult::done();
}

JavaResult DesktopCoreUtils::show_alert_dialog(Args args) {
  // Logged whether or not there is an alert hook, so the message is not lost without one. "Save"
  // and "Disk full" give "[Save]Disk full".
  log_.warning("[" + text_arg(args, 1) + "]" + text_arg(args, 2));
  if (hooks_.alert) hooks_.alert(text_arg(args, 1), text_arg(args, 2));
  return JavaResult::done();
}

// Success means only that the quit hook was called and returned.
JavaResult DesktopCoreUtils::exec_application_quit(Args) {
  if (!hooks_.quit) return JavaResult::failure("java.lang.IllegalStateException: no quit handler");
  hooks_.quit();
  return JavaResult::done();
}

}  // namespace zentrip
