// Reading a search reply a slice of results at a time: parsing and converting a 2000-profile page at
// once costs several milliseconds, more than a frame can give. The bytes are untrusted: the reply's
// structure is checked as it is walked, and every result and every other member is parsed by nlohmann
// on its own, so a reply is taken only when the whole of it is JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud_store.h"
#include "platform/parse/parse_schema.h"

namespace zentrip {

struct ParseFindReply {
  bool ok = false;
  std::string error;
  std::vector<CloudObject> objects;
  int dropped = 0;  // results that were not objects with a usable id
};

// {"results":[{objectId, updatedAt, fields...}, ...]}: each object keeps the class's fields whose value is
// a string, a number or a boolean, and the update time as "updateDate".
class ParseFindReader {
 public:
  ParseFindReader(std::string body, const ParseClass& cls);

  // Reads up to `results` more entries of the list (and whatever structure lies between them); true
  // once the whole reply is read, well or not.
  bool step(std::size_t results);
  bool done() const { return stage_ == Stage::Done; }
  // Entries of the list read so far, kept or dropped.
  std::size_t entries_read() const { return entries_; }
  // The reply, once done().
  ParseFindReply take() { return std::move(reply_); }

 private:
  enum class Stage : uint8_t { Open, Member, AfterMember, Results, Close, Done };

  void skip_space();
  bool eat(char c);
  bool read_member();
  bool read_entry();
  bool fail_not_json();
  bool fail_no_list();
  bool finish();

  std::string body_;
  const ParseClass* cls_;
  std::size_t at_ = 0;
  Stage stage_ = Stage::Open;
  bool list_opened_ = false;  // the list's '[' just read: ']' may close it
  bool seen_results_ = false;
  bool results_listed_ = false;
  std::size_t entries_ = 0;
  ParseFindReply reply_;
};

// The whole reply in one go (tests, the fuzz target and the benchmark's floor).
ParseFindReply parse_find_reply(std::string_view body, const ParseClass& cls);

}  // namespace zentrip
