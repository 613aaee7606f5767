// A headless run's compliance server: the loopback server's scenario file answered in the process,
// on the poll after each request, so a run with the kit on gives the same trace every time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/http.h"

namespace zentrip::app {

class KitResponder final : public Http {
 public:
  // `choice` is "FILE:SCENARIO" (the file laid out as deploy/compliance/scenarios.json); false with
  // the reason in `error` for a missing file, bad JSON or an unknown scenario.
  bool load(const std::string& choice, std::string& error);

  Id send(HttpRequest request, Done done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return queue_.size(); }

  // The reply body a request gets (Base64 of the JSON), or the status for a request it cannot read.
  HttpResponse answer(const std::string& form_body);

 private:
  struct Pending {
    Id id;
    HttpResponse response;
    Done done;
  };
  nlohmann::json with_extras(nlohmann::json reply) const;
  nlohmann::json login(const nlohmann::json& fields) const;
  nlohmann::json register_player(const nlohmann::json& fields);

  nlohmann::json data_;
  nlohmann::json scenario_;
  nlohmann::json issued_ = nlohmann::json::object();  // tokens this run handed out
  uint64_t next_token_ = 1;
  std::deque<Pending> queue_;
  Id next_id_ = 1;
};

}  // namespace zentrip::app
