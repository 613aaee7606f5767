// The pages the settings and the review question open: addresses from the settings file, checked when
// it is read. Only https addresses are launched, once per click; store schemes are logged only.
#pragma once

#include <map>
#include <string>

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/url_opener.h"

namespace zentrip::app {

// Why `url` cannot stand as a page's address, or empty when it can (https, or a phone store's scheme).
std::string link_address_problem(const std::string& url);

class LinkPages {
 public:
  // `opener` null: nothing is launched (headless runs trace the request only).
  LinkPages(std::map<std::string, std::string> addresses, UrlOpener* opener, const Log& log, Trace& trace)
      : addresses_(std::move(addresses)), opener_(opener), log_(log), trace_(trace) {}
  void open(const std::string& page);

 private:
  std::map<std::string, std::string> addresses_;
  UrlOpener* opener_;
  const Log& log_;
  Trace& trace_;
};

}  // namespace zentrip::app
