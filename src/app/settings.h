// The player's settings file (settings.json): addresses, keys and back ends that do not ship in the
// package. Every value is optional; what is missing keeps its built-in value. A broken file is logged
// and changes nothing.
#pragma once

#include <string>

#include "app/cloud_backend.h"
#include "engine/log.h"

namespace zentrip::app {

struct Settings {
  // The analytics service's real ids; the package carries placeholders only.
  std::string analytics_app_id;
  std::string analytics_channel_id;
  // "cloud": "embedded" | "parse"; the Parse Server's address and keys under "parse". The keys are
  // never logged.
  CloudBackend cloud = CloudBackend::Embedded;
  std::string parse_url;
  std::string parse_app_id;
  std::string parse_client_key;
  // "compliance": the kit's server (its base address and the certificate authorities to trust in
  // place of the system's), its store's scrambler key (never logged) and the desktop's device region
  // (empty: from the locale).
  std::string compliance_url;
  std::string compliance_ca_file;
  std::string compliance_scrambler_key;
  std::string compliance_region;
};

// Reads `path`; a missing file is no error (the built-in values stand), a malformed one logs why.
Settings load_settings(const std::string& path, const Log& log);

// --config, else $XDG_CONFIG_HOME/zentrip/settings.json (or ~/.config/...). Headless runs read only an
// explicit --config, so a machine's own settings never reach a test's trace.
std::string settings_path(const std::string& given, bool headless);

}  // namespace zentrip::app
