// Which cloud object store the game uses: the embedded one in the data folder, or a Parse Server.
#pragma once

#include <optional>
#include <string_view>

namespace zentrip::app {

enum class CloudBackend { Embedded, Parse };

inline std::optional<CloudBackend> parse_cloud_backend(std::string_view text) {
  if (text == "embedded") return CloudBackend::Embedded;
  if (text == "parse") return CloudBackend::Parse;
  return std::nullopt;
}

}  // namespace zentrip::app
