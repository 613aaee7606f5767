// The in-process compliance responder: the same identities, logins and scenarios as the loopback
// server, with fresh tokens from a counter instead of a random source.
#include "app/kit_responder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>

namespace zentrip::app {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// Strict: only the alphabet, padding at the end, a length of whole quads.
std::optional<std::string> unbase64(const std::string& in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  std::size_t pad = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '=') {
      if (i + 2 < in.size()) return std::nullopt;
      ++pad;
      continue;
    }
    if (pad) return std::nullopt;
    const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
    if (!at) return std::nullopt;
    v = (v << 6) | static_cast<uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

std::optional<std::string> percent_decode(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    unsigned v = 0;
    if (i + 2 >= in.size() || std::sscanf(in.substr(i + 1, 2).c_str(), "%2X", &v) != 1) return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

HttpResponse reply(int status, std::string body) {
  HttpResponse r;
  r.outcome = HttpResponse::Outcome::Ok;
  r.status = status;
  r.body = std::move(body);
  return r;
}

}  // namespace

bool KitResponder::load(const std::string& choice, std::string& error) {
  const std::size_t colon = choice.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == choice.size()) {
    error = "--kit-responder " + choice + ": write FILE:SCENARIO";
    return false;
  }
  const std::string file = choice.substr(0, colon);
  const std::string name = choice.substr(colon + 1);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "--kit-responder: cannot read " + file;
    return false;
  }
  data_ = nlohmann::json::parse(in, nullptr, false);
  if (data_.is_discarded() || !data_.is_object() || !data_.contains("scenarios") || !data_["scenarios"].is_object()) {
    error = "--kit-responder: " + file + " is not a scenario file";
    return false;
  }
  if (!data_["scenarios"].contains(name)) {
    error = "--kit-responder: no scenario \"" + name + "\" in " + file;
    return false;
  }
  scenario_ = data_["scenarios"][name];
  return true;
}

nlohmann::json KitResponder::with_extras(nlohmann::json r) const {
  if (!r.contains("saveTimeStamp")) r["saveTimeStamp"] = scenario_.value("srvTime", int64_t{0});
  if (scenario_.contains("Message")) r["Message"] = scenario_["Message"];
  return r;
}

nlohmann::json KitResponder::login(const nlohmann::json& fields) const {
  const std::string token = fields.value("token", "");
  const nlohmann::json* record = nullptr;
  if (data_.contains("logins") && data_["logins"].contains(token)) record = &data_["logins"][token];
  if (!record && issued_.contains(token)) record = &issued_[token];
  if (!record) return with_extras(data_.value("unknown_token", nlohmann::json::object()));
  nlohmann::json r{{"isok", true}, {"remainTime", 0}};
  r.update(*record);
  if (scenario_.contains("restrictType")) r["restrictType"] = scenario_["restrictType"];
  return with_extras(r);
}

nlohmann::json KitResponder::register_player(const nlohmann::json& fields) {
  const std::string card = fields.value("cardNo", "");
  const std::string name = fields.value("realName", "");
  if (card.empty() || name.empty()) return with_extras({{"isok", false}, {"msg", "请填写完整的实名信息。"}});
  if (scenario_.contains("register_any")) {
    nlohmann::json r = scenario_["register_any"];
    std::array<char, 33> token{};
    std::snprintf(token.data(), token.size(), "5e55%028llx", static_cast<unsigned long long>(next_token_++));
    r["token"] = std::string(token.data());
    issued_[r["token"].get<std::string>()] = {
        {"accountType", r.value("accountType", 0)}, {"age", r.value("age", 0)}, {"restrictType", 0}};
    return with_extras(r);
  }
  const auto& ids = data_.value("identities", nlohmann::json::object());
  if (!ids.contains(card) || ids[card].value("realName", "") != name) {
    return with_extras(data_.value("unknown_identity", nlohmann::json::object()));
  }
  return with_extras(ids[card].value("reply", nlohmann::json::object()));
}

HttpResponse KitResponder::answer(const std::string& body) {
  constexpr std::string_view kField = "params=";
  if (!body.starts_with(kField) || body.find('&') != std::string::npos) return reply(400, "bad envelope");
  const auto b64 = percent_decode(body.substr(kField.size()));
  const auto raw = b64 ? unbase64(*b64) : std::nullopt;
  if (!raw) return reply(400, "bad envelope");
  const auto fields = nlohmann::json::parse(*raw, nullptr, false);
  if (!fields.is_object()) return reply(400, "bad envelope");
  const std::string op = fields.value("state", "");
  if (op != "login" && op != "register") return reply(400, "bad envelope");
  return reply(200, base64((op == "login" ? login(fields) : register_player(fields)).dump()));
}

Http::Id KitResponder::send(HttpRequest request, Done done) {
  const Id id = next_id_++;
  HttpResponse r;
  if (request.method != "POST" || !request.url.starts_with("https://")) {
    r.outcome = HttpResponse::Outcome::Refused;
    r.error = "the headless responder answers https POSTs only";
  } else {
    r = answer(request.body);
  }
  if (request.sensitive) std::fill(request.body.begin(), request.body.end(), '\0');
  queue_.push_back({id, std::move(r), std::move(done)});
  return id;
}

void KitResponder::cancel(Id id) {
  for (Pending& p : queue_) {
    if (p.id == id) p.response = HttpResponse{HttpResponse::Outcome::Cancelled, 0, {}, "cancelled"};
  }
}

void KitResponder::poll() {
  // Only what was sent before this poll: a reply's handler that sends again waits for the next one.
  std::deque<Pending> due;
  due.swap(queue_);
  for (Pending& p : due) p.done(p.response);
}

}  // namespace zentrip::app
