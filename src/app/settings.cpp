// Reading the settings file.
#include "app/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/data_dir.h"
#include "app/link_pages.h"

namespace zentrip::app {

namespace {
using nlohmann::json;

// A string member, or empty; a member of another type is logged and ignored.
std::string text_member(const json& obj, const char* key, const std::string& where, const Log& log) {
  const auto it = obj.find(key);
  if (it == obj.end()) return {};
  // An unquoted number such as 123 is refused too. The warning names the member but never its
  // value, since keys pass through here.
  if (!it->is_string()) {
    log.warning("settings: " + where + "." + key + " is not a text; it keeps its built-in value");
    return {};
  }
  return it->get<std::string>();
}
}  // namespace

// An empty result means "no file": load_settings then returns the built-in values without a
// warning.
std::string settings_path(const std::string& given, bool headless) {
  if (!given.empty()) return given;
  if (headless) return {};
  const std::string base = xdg_base_dir("XDG_CONFIG_HOME", ".config");
  return base.empty() ? std::string() : base + "/zentrip/settings.json";
}

namespace {
// Each part is judged by itself: a bad video mode does not stop the ids from being read.
void read_ads(const json& ads, Settings& s, const Log& log) {
  if (!ads.is_object()) {
    log.warning("settings: ads is not an object; it keeps its built-in values");
    return;
  }
  if (const auto v = ads.find("video"); v != ads.end()) {
    // A value of the wrong type and an unknown word both end as nullopt, so one warning serves for
    // both.
    const auto mode = v->is_string() ? parse_ad_video_mode(v->get<std::string>()) : std::nullopt;
    if (mode) {
      s.ad_video = *mode;
    } else {
      log.warning("settings: ads.video is not \"ok\", \"no-fill\", \"fail\" or \"close-twice\"; videos play out");
    }
  }
  if (const auto ids = ads.find("ids"); ids != ads.end()) {
    if (!ids->is_object()) {
      log.warning("settings: ads.ids is not an object; the package's ids stand");
      return;
    }
    // One bad entry costs only itself: with one id given as a text and another as 7, the first is
    // stored and the second is logged and skipped.
    for (const auto& [key, value] : ids->items()) {
      // The value is a key of ours: its name may be logged, never its text.
      if (value.is_string()) {
        s.ad_ids[key] = value.get<std::string>();
      } else {
        log.warning("settings: ads.ids." + key + " is not a string; the package's value stands");
      }
    }
  }
}
}  // namespace

// Starts from the built-in values and lays over them what each section of the file gives. Sections
// do not depend on each other, so a malformed one is logged and the rest still count; only a
// document that cannot be parsed, or is no object, leaves everything as built in.
Settings load_settings(const std::string& path, const Log& log) {
  Settings s;
  if (path.empty()) return s;
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened ends here silently. An empty one opens, but its
  // empty text is not valid JSON, so it takes the warning below.
  if (!in) return s;
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  try {
    doc = json::parse(text.str());
  } catch (const json::parse_error& e) {
    // Only the byte position is logged: the exception's own text can quote the last token read,
    // which might be one of the keys.
    log.warning("settings: " + path + " is not valid JSON (byte " + std::to_string(e.byte) +
                "); every setting keeps its built-in value");
    return s;
  }
  if (!doc.is_object()) {
    log.warning("settings: " + path + " is not a JSON object; every setting keeps its built-in value");
    return s;
  }
  if (const auto a = doc.find("analytics"); a != doc.end()) {
    if (a->is_object()) {
      // Assigned without a test for empty, because the built-in value of these members is itself
      // empty.
      s.analytics_app_id = text_member(*a, "app_id", "analytics", log);
      s.analytics_channel_id = text_member(*a, "channel_id", "analytics", log);
    } else {
      log.warning("settings: analytics is not an object; it keeps its built-in values");
    }
  }
  if (const auto c = doc.find("cloud"); c != doc.end()) {
    const auto backend = c->is_string() ? parse_cloud_backend(c->get<std::string>()) : std::nullopt;
    if (backend) {
      s.cloud = *backend;
    } else {
      log.warning("settings: cloud is not \"embedded\" or \"parse\"; the embedded store is used");
    }
  }
  if (const auto l = doc.find("links"); l != doc.end()) {
    if (l->is_object()) {
      menus::LinkSettings& k = s.links;
      // Pairs each name in the file with the member it replaces, some of them in the nested share
      // settings. A new link needs a line here to be read.
      const std::pair<const char*, std::string*> fields[] = {
          {"ios_store_id", &k.ios_store_id},       {"ios_app_page", &k.ios_app_page},
          {"ios_reviews", &k.ios_reviews},         {"publisher_site", &k.publisher_site},
          {"android_policy", &k.android_policy},   {"android_policy_cn", &k.android_policy_cn},
          {"ios_policy", &k.ios_policy},           {"ios_page", &k.share.ios_page},
          {"android_page", &k.share.android_page}, {"web_page", &k.share.web_page},
          {"hashtag2", &k.share.hashtag2},         {"compose", &k.share.compose}};
      for (const auto& [key, field] : fields) {
        // Empty covers missing, wrongly typed and "" alike, so the file can replace a built-in
        // link but cannot blank it.
        if (std::string v = text_member(*l, key, "links", log); !v.empty()) *field = std::move(v);
      }
    } else {
      log.warning("settings: links is not an object; they keep their built-in values");
    }
  }
  if (const auto p = doc.find("parse"); p != doc.end()) {
    if (p->is_object()) {
      s.parse_url = text_member(*p, "url", "parse", log);
      s.parse_app_id = text_member(*p, "app_id", "parse", log);
      s.parse_client_key = text_member(*p, "client_key", "parse", log);
    } else {
      log.warning("settings: parse is not an object; it keeps its built-in values");
    }
  }
  if (const auto ads = doc.find("ads"); ads != doc.end()) read_ads(*ads, s, log);
  // The same object as above, read again for the pages that are checked first. If links is not an
  // object, the warning was already given there, so this pass stays silent.
  if (const auto l = doc.find("links"); l != doc.end() && l->is_object()) {
    for (const char* page : {"review", "other_game", "social"}) {
      const std::string url = text_member(*l, page, "links", log);
      if (url.empty()) continue;
      // The check returns the reason for a refusal, and an empty text when the address is
      // accepted. A refused page gets no entry in the map, just like one that was not given.
      const std::string why = link_address_problem(url);
      if (why.empty()) {
        s.pages[page] = url;
      } else {
        log.warning(std::string("settings: links.") + page + " is refused (" + why + ")");
      }
    }
  }
  if (const auto k = doc.find("compliance"); k != doc.end()) {
    if (k->is_object()) {
      s.compliance_url = text_member(*k, "url", "compliance", log);
      s.compliance_ca_file = text_member(*k, "ca_file", "compliance", log);
      s.compliance_scrambler_key = text_member(*k, "scrambler_key", "compliance", log);
      s.compliance_region = text_member(*k, "region", "compliance", log);
    } else {
      log.warning("settings: compliance is not an object; it keeps its built-in values");
    }
  }
  return s;
}

}  // namespace zentrip::app
