// Checking a --tz value and setting TZ: the C library quietly reads an unknown name as UTC, so a typo
// would otherwise pass unnoticed.
#include "app/time_zone.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace zentrip::app {

namespace {

bool in_zone_database(const std::string& zone) {
  if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos) return false;
  const char* dir = std::getenv("TZDIR");
  std::error_code ec;
  return std::filesystem::is_regular_file(std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + zone, ec);
}

// "std offset [dst [offset] [,rule]]": the name (three letters or more, or <...>) and a numeric offset.
bool is_posix_rule(const std::string& zone) {
  size_t at = 0;
  if (!zone.empty() && zone.front() == '<') {
    at = zone.find('>');
    if (at == std::string::npos || at < 2) return false;
    ++at;
  } else {
    while (at < zone.size() && std::isalpha(static_cast<unsigned char>(zone[at]))) ++at;
    if (at < 3) return false;
  }
  if (at < zone.size() && (zone[at] == '+' || zone[at] == '-')) ++at;
  return at < zone.size() && std::isdigit(static_cast<unsigned char>(zone[at]));
}

}  // namespace

bool apply_time_zone(const std::string& zone, std::string& error) {
  const bool file = zone.size() > 1 && zone.front() == ':';
  if (!file && !in_zone_database(zone) && !is_posix_rule(zone)) {
    error = "--tz " + zone + ": not a known time zone (use a name like Europe/Paris or a rule like JST-9)";
    return false;
  }
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
  return true;
}

}  // namespace zentrip::app
