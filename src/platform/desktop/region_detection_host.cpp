// The region plugin stand-in.
#include "platform/desktop/region_detection_host.h"

#include <cctype>

namespace zentrip {

// The encoding and modifier are cut off before the separator is sought; otherwise the dash in
// "C.UTF-8" would yield "8" instead of an empty region.
std::string region_of_locale(std::string_view locale) {
  const std::size_t cut = locale.find_first_of(".@");
  const std::string_view base = locale.substr(0, cut);
  const std::size_t sep = base.find_first_of("_-");
  if (sep == std::string_view::npos) return {};
  std::string region(base.substr(sep + 1));
  // toupper is undefined for negative values, which a plain char may hold.
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return region;
}

// A given setting is kept exactly as written, without upper-casing.
RegionDetectionHost::RegionDetectionHost(std::string region_setting, std::string locale)
    : region_(region_setting.empty() ? region_of_locale(locale) : std::move(region_setting)) {}

JavaResult RegionDetectionHost::call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) {
  // Wrong arguments fail just like an unknown name.
  if (method != "AAKDeviceCurrentLocale" || !takes<JavaObject>(args)) {
    return JavaResult::failure("java.lang.NoSuchMethodError: " + std::string(method));
  }
  if (returns != JavaType::String)
    return JavaResult::failure("java.lang.ClassCastException: the method returns a String");
  // An empty region is still a successful result.
  return JavaResult::of(region_);
}

}  // namespace zentrip
