// The player's settings file (settings.json): addresses, keys and back ends that do not ship in the
// package. Every value is optional; what is missing keeps its built-in value. A broken file is logged
// and changes nothing.
#pragma once

#include <map>
#include <string>

#include "app/cloud_backend.h"
#include "engine/log.h"
#include "menus/game_consts.h"
#include "platform/desktop/desktop_ad_bridge.h"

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
  // "ads": {"video": "ok" | "no-fill" | "fail" | "close-twice", "ids": {"lkad.appkey": "..."}}: how the
  // desktop's ad bridge ends its videos, and the real ad ids laid over the package's placeholders
  // (never logged).
  AdVideoMode ad_video = AdVideoMode::Ok;
  std::map<std::string, std::string> ad_ids;
  // "links": the store ids, the publisher's and policy pages, the share addresses; each text given
  // replaces its built-in value.
  menus::LinkSettings links;
  // The pages the settings open ("review", "other_game", "social") from the same "links" object, each
  // checked on reading; the review page falls back to the platform's store address.
  std::map<std::string, std::string> pages;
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
