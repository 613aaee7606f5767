// The rules a package entry name must follow, shared by the manifest reader and the builder.
// Names are relative, '/'-separated, and can never climb out of the package.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrip::pak {

// Why the name cannot go into the package, or nullopt when it can.
std::optional<std::string> package_name_problem(std::string_view name);

}  // namespace zentrip::pak
