// The in-process compliance responder: the same identities, logins and scenarios as the loopback
// server, with fresh tokens from a counter instead of a random source.
#include "app/kit_responder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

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

HttpResponse failed(HttpResponse::Outcome outcome, std::string error) {
  HttpResponse r;
  r.outcome = outcome;
  r.error = std::move(error);
  return r;
}

// Key order of each request, as the client must write it.
const std::vector<std::string>* request_keys(const std::string& op) {
  static const std::vector<std::string> login{"state", "token", "bundleId"};
  static const std::vector<std::string> enrol{"state", "cardNo", "realName", "bundleId"};
  return op == "login" ? &login : op == "register" ? &enrol : nullptr;
}

std::string field(const aak::RequestFields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return {};
}

void wipe_fields(aak::RequestFields& fields) {
  for (auto& [k, v] : fields) aak::wipe(v);
  fields.clear();
}

void wipe_strings(nlohmann::ordered_json& j) {
  if (j.is_string()) aak::wipe(j.get_ref<std::string&>());
  if (j.is_structured()) {
    for (auto& item : j) wipe_strings(item);
  }
}

// The request as the loopback server reads it: one form field, its Base64 percent-encoded exactly as
// the client writes it, a flat object of strings in the operation's key order, and the very bytes the
// envelope rules write for those fields. Nothing when the server would answer 400. Every decoded copy
// is wiped before it goes; the fields returned are the caller's to wipe.
std::optional<aak::RequestFields> read_envelope(const std::string& body) {
  constexpr std::string_view kField = "params=";
  if (!body.starts_with(kField) || body.find('&') != std::string::npos) return std::nullopt;
  const std::string quoted = body.substr(kField.size());
  std::optional<std::string> b64 = percent_decode(quoted);
  std::optional<std::string> raw = b64 ? unbase64(*b64) : std::nullopt;
  std::optional<aak::RequestFields> out;
  // "+", "/" and "=" must arrive percent-encoded (upper-case hex), and the Base64 be the canonical one.
  if (raw && base64(*raw) == *b64 && aak::percent_encode(*b64) == quoted) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*raw, nullptr, false);
    if (doc.is_object()) {
      aak::RequestFields fields;
      bool strings = true;
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) {
          strings = false;
          break;
        }
        fields.emplace_back(it.key(), it.value().get<std::string>());
      }
      std::vector<std::string> keys;
      for (const auto& [k, v] : fields) keys.push_back(k);
      const std::vector<std::string>* wanted = request_keys(field(fields, "state"));
      // A key twice, an escape the client does not write, other spacing: the bytes differ.
      std::string again = aak::request_json(fields);
      if (strings && wanted && *wanted == keys && again == *raw) {
        out = std::move(fields);
      } else {
        wipe_fields(fields);
      }
      aak::wipe(again);
    }
    wipe_strings(doc);
  }
  if (b64) aak::wipe(*b64);
  if (raw) aak::wipe(*raw);
  return out;
}

// A fault's reply as the table describes it (see deploy/compliance/scenarios.json).
HttpResponse fault_response(const nlohmann::json& f, const HttpRequest& request) {
  if (f.contains("cut")) return failed(HttpResponse::Outcome::NetworkError, "the connection closed mid-body");
  std::string body;
  if (f.contains("text")) {
    body = f["text"].get<std::string>();
  } else if (f.contains("base64_of")) {
    body = base64(f["base64_of"].get<std::string>());
  } else if (f.contains("reply")) {
    nlohmann::json r = f["reply"];
    if (f.contains("pad")) r["pad"] = std::string(f["pad"].get<std::size_t>(), 'x');
    body = base64(r.dump());
  }
  if (request.max_reply_bytes > 0 && body.size() > request.max_reply_bytes) {
    return failed(HttpResponse::Outcome::TooLarge, "the reply is over the cap");
  }
  // A redirect is not followed: the client sees its status and no body.
  return reply(f.value("status", 200), f.contains("location") ? std::string() : std::move(body));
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
  const nlohmann::json table = data_.value("faults", nlohmann::json::object());
  for (const nlohmann::json& f : scenario_.value("faults", nlohmann::json::array())) {
    if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_number_integer() ||
        !table.contains(f[0].get<std::string>())) {
      error = "--kit-responder: scenario \"" + name + "\" queues a fault that is not in the file's table: " + f.dump();
      return false;
    }
    faults_.emplace_back(f[0].get<std::string>(), f[1].get<int>());
  }
  return true;
}

const nlohmann::json* KitResponder::next_fault() {
  while (!faults_.empty()) {
    auto& [kind, left] = faults_.front();
    if (left <= 0) {
      faults_.pop_front();
      continue;
    }
    --left;
    return &data_["faults"][kind];
  }
  return nullptr;
}

nlohmann::json KitResponder::with_extras(nlohmann::json r) const {
  if (!r.contains("saveTimeStamp")) r["saveTimeStamp"] = scenario_.value("srvTime", int64_t{0});
  if (scenario_.contains("Message")) r["Message"] = scenario_["Message"];
  return r;
}

nlohmann::json KitResponder::login(const aak::RequestFields& fields) const {
  std::string token = field(fields, "token");
  const nlohmann::json* record = nullptr;
  if (data_.contains("logins") && data_["logins"].contains(token)) record = &data_["logins"][token];
  if (!record && issued_.contains(token)) record = &issued_[token];
  aak::wipe(token);
  if (!record) return with_extras(data_.value("unknown_token", nlohmann::json::object()));
  nlohmann::json r{{"isok", true}, {"remainTime", 0}};
  r.update(*record);
  if (scenario_.contains("restrictType")) r["restrictType"] = scenario_["restrictType"];
  return with_extras(r);
}

nlohmann::json KitResponder::register_player(const aak::RequestFields& fields) {
  std::string card = field(fields, "cardNo");
  std::string name = field(fields, "realName");
  nlohmann::json r;
  if (card.empty() || name.empty()) {
    r = with_extras({{"isok", false}, {"msg", "请填写完整的实名信息。"}});
  } else if (scenario_.contains("register_any")) {
    r = scenario_["register_any"];
    std::array<char, 33> token{};
    std::snprintf(token.data(), token.size(), "5e55%028llx", static_cast<unsigned long long>(next_token_++));
    r["token"] = std::string(token.data());
    issued_[r["token"].get<std::string>()] = {
        {"accountType", r.value("accountType", 0)}, {"age", r.value("age", 0)}, {"restrictType", 0}};
    r = with_extras(r);
  } else {
    const auto& ids = data_.value("identities", nlohmann::json::object());
    if (!ids.contains(card) || ids[card].value("realName", "") != name) {
      r = with_extras(data_.value("unknown_identity", nlohmann::json::object()));
    } else {
      r = with_extras(ids[card].value("reply", nlohmann::json::object()));
    }
  }
  aak::wipe(card);
  aak::wipe(name);
  return r;
}

KitResponder::Answer KitResponder::answer(const HttpRequest& request) {
  std::optional<aak::RequestFields> fields = read_envelope(request.body);
  if (!fields) return {reply(400, "bad envelope"), 0.0};
  // As the server: a fault hits a request it could read, and takes the place of its answer.
  const nlohmann::json* fault = next_fault();
  Answer a;
  if (fault && !fault->contains("delay")) {
    a.response = fault_response(*fault, request);
  } else {
    const bool login_request = field(*fields, "state") == "login";
    a.response = reply(200, base64((login_request ? login(*fields) : register_player(*fields)).dump()));
    if (fault) {
      a.delay_s = (*fault)["delay"].get<double>();
      // Held past the client's time-out, it never arrives.
      if (a.delay_s > request.timeout_s) {
        a.response = failed(HttpResponse::Outcome::Timeout, "no reply within the time-out");
        a.delay_s = request.timeout_s;
      }
    }
  }
  wipe_fields(*fields);
  return a;
}

Http::Id KitResponder::send(HttpRequest request, Done done) {
  const Id id = next_id_++;
  Answer a;
  if (request.method != "POST" || !request.url.starts_with("https://")) {
    a.response = failed(HttpResponse::Outcome::Refused, "the headless responder answers https POSTs only");
  } else {
    a = answer(request);
  }
  if (request.sensitive) aak::wipe(request.body);
  queue_.push_back({id, std::move(a.response), std::move(done), now_ ? now() + a.delay_s : 0.0});
  return id;
}

void KitResponder::cancel(Id id) {
  for (Pending& p : queue_) {
    if (p.id == id) {
      p.response = failed(HttpResponse::Outcome::Cancelled, "cancelled");
      p.due = 0.0;
    }
  }
}

void KitResponder::poll() {
  // Only what was sent before this poll and is due: a reply's handler that sends again waits for the
  // next one, and a held answer for its time.
  std::deque<Pending> waiting;
  waiting.swap(queue_);
  const double t = now();
  std::deque<Pending> due;
  for (Pending& p : waiting) (p.due <= t ? due : queue_).push_back(std::move(p));
  for (Pending& p : due) p.done(p.response);
}

}  // namespace zentrip::app
