// The walk over a search reply: a small scanner finds where each value ends (strings and nesting
// only), nlohmann parses what lies between, and the results are converted one by one.
#include "platform/parse/parse_find_reader.h"

#include <nlohmann/json.hpp>

namespace zentrip {

namespace {

using nlohmann::json;

constexpr std::size_t kNone = std::string_view::npos;
// Allowed ahead of the reply, as nlohmann allows it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One past the closing quote of the string opening at `at`, or kNone when the text ends first.
std::size_t string_end(std::string_view s, std::size_t at) {
  for (std::size_t i = at + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return kNone;
}

// Where the value starting at `at` ends: its extent only, nlohmann judges the value itself.
std::size_t value_end(std::string_view s, std::size_t at) {
  if (at >= s.size()) return kNone;
  const char c = s[at];
  if (c == '"') return string_end(s, at);
  if (c == '{' || c == '[') {
    std::size_t depth = 0;
    for (std::size_t i = at; i < s.size();) {
      const char d = s[i];
      if (d == '"') {
        i = string_end(s, i);
        if (i == kNone) return kNone;
        continue;
      }
      if (d == '{' || d == '[') {
        ++depth;
      } else if ((d == '}' || d == ']') && --depth == 0) {
        return i + 1;
      }
      ++i;
    }
    return kNone;
  }
  std::size_t i = at;
  while (i < s.size() && !is_space(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ':') ++i;
  return i;
}

json parse_slice(std::string_view s, std::size_t from, std::size_t to) {
  // A byte order mark is allowed ahead of the whole reply only: nlohmann would skip one ahead of a
  // slice as if the slice were a reply of its own.
  if (s.substr(from, kByteOrderMark.size()) == kByteOrderMark) return json(json::value_t::discarded);
  return json::parse(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to),
                     nullptr, false);
}

}  // namespace

ParseFindReader::ParseFindReader(std::string body, const ParseClass& cls) : body_(std::move(body)), cls_(&cls) {}

void ParseFindReader::skip_space() {
  while (at_ < body_.size() && is_space(body_[at_])) ++at_;
}

bool ParseFindReader::eat(char c) {
  skip_space();
  if (at_ >= body_.size() || body_[at_] != c) return false;
  ++at_;
  return true;
}

bool ParseFindReader::fail_not_json() {
  reply_ = ParseFindReply{};
  reply_.error = "the reply is not JSON";
  stage_ = Stage::Done;
  std::string().swap(body_);  // the reply's bytes go now, not with the reader
  return true;
}

bool ParseFindReader::fail_no_list() {
  // Which of the two it is matters only to the log line; this path is rare enough to parse it all.
  if (!json::accept(body_)) return fail_not_json();
  reply_ = ParseFindReply{};
  reply_.error = "the reply has no list of results";
  stage_ = Stage::Done;
  std::string().swap(body_);  // the reply's bytes go now, not with the reader
  return true;
}

bool ParseFindReader::finish() {
  skip_space();
  if (at_ != body_.size()) return fail_not_json();
  if (!results_listed_) return fail_no_list();
  reply_.ok = true;
  stage_ = Stage::Done;
  std::string().swap(body_);  // the reply's bytes go now, not with the reader
  return true;
}

// A member of the reply's object: its key, and its value unless it opens the list of results.
bool ParseFindReader::read_member() {
  const std::string_view s(body_);
  skip_space();
  if (at_ >= s.size() || s[at_] != '"') return false;
  const std::size_t key_end = string_end(s, at_);
  if (key_end == kNone) return false;
  const json key = parse_slice(s, at_, key_end);
  if (!key.is_string()) return false;
  at_ = key_end;
  if (!eat(':')) return false;
  skip_space();
  const bool results = key.get_ref<const std::string&>() == "results";
  if (results && seen_results_) return false;  // two lists: which one the server meant is unknowable
  seen_results_ = seen_results_ || results;
  if (results && at_ < s.size() && s[at_] == '[') {
    ++at_;
    results_listed_ = true;
    list_opened_ = true;
    stage_ = Stage::Results;
    return true;
  }
  const std::size_t end = value_end(s, at_);
  if (end == kNone ||
      !json::accept(s.begin() + static_cast<std::ptrdiff_t>(at_), s.begin() + static_cast<std::ptrdiff_t>(end)))
    return false;
  at_ = end;
  stage_ = Stage::AfterMember;
  return true;
}

// One entry of the list: kept when it is an object with a usable id.
bool ParseFindReader::read_entry() {
  const std::string_view s(body_);
  skip_space();
  const std::size_t end = value_end(s, at_);
  if (end == kNone) return false;
  json item = parse_slice(s, at_, end);
  if (item.is_discarded()) return false;
  at_ = end;
  ++entries_;
  const auto id = item.is_object() ? item.find("objectId") : item.end();
  if (id == item.end() || !id->is_string() || !is_parse_object_id(id->get_ref<const std::string&>())) {
    reply_.dropped += 1;
    return true;
  }
  CloudObject o;
  o.id = std::move(id->get_ref<std::string&>());
  for (const ParseField& f : cls_->fields) {
    const auto v = item.find(f.name);
    if (v != item.end() && v->is_primitive() && !v->is_null()) o.fields[std::string(f.name)] = std::move(*v);
  }
  const auto updated = item.find(kParseUpdatedAt);
  if (updated != item.end() && updated->is_string()) o.fields[std::string(kGameUpdateDate)] = std::move(*updated);
  reply_.objects.push_back(std::move(o));
  return true;
}

bool ParseFindReader::step(std::size_t results) {
  while (stage_ != Stage::Done) {
    switch (stage_) {
      case Stage::Open:
        // nlohmann takes a NUL for the end of its input: one would end a result early unnoticed.
        if (body_.find('\0') != std::string::npos) return fail_not_json();
        if (body_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
        if (!eat('{')) return fail_no_list();
        stage_ = eat('}') ? Stage::Close : Stage::Member;
        break;
      case Stage::Member:
        if (!read_member()) return fail_not_json();
        break;
      case Stage::AfterMember:
        if (eat(',')) {
          stage_ = Stage::Member;
        } else if (eat('}')) {
          stage_ = Stage::Close;
        } else {
          return fail_not_json();
        }
        break;
      case Stage::Results:
        if (list_opened_ && eat(']')) {
          stage_ = Stage::AfterMember;
          break;
        }
        if (results == 0) return false;
        list_opened_ = false;
        if (!read_entry()) return fail_not_json();
        --results;
        if (eat(']')) {
          stage_ = Stage::AfterMember;
        } else if (!eat(',')) {
          return fail_not_json();
        }
        break;
      case Stage::Close:
        return finish();
      case Stage::Done:
        break;
    }
  }
  return true;
}

ParseFindReply parse_find_reply(std::string_view body, const ParseClass& cls) {
  ParseFindReader reader{std::string(body), cls};
  reader.step(kNone);
  return reader.take();
}

}  // namespace zentrip
