// A SAX handler that builds the ordered document with a hash index per large object, so each member
// costs one lookup whatever the object's size. Small objects (the entry records) keep a plain scan.
#include "framework/prefs/ordered_json_parse.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

// Below this many members a scan is cheaper than building an index.
constexpr size_t kIndexFrom = 16;

class OrderedBuilder final : public nlohmann::json_sax<Json> {
 public:
  explicit OrderedBuilder(Json& root) : root_(root) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json(std::move(v))); }

  bool start_object(std::size_t) override {
    Json* made = place(Json(Json::value_t::object));
    stack_.push_back(Level{made, {}});
    return true;
  }
  bool key(string_t& name) override {
    Level& level = stack_.back();
    // The map's vector itself: its own insert and lookup are the linear ones.
    Members& members = level.value->get_ref<Json::object_t&>();
    if (level.index.empty() && members.size() >= kIndexFrom) {
      level.index.reserve(members.size() * 2);
      for (size_t i = 0; i < members.size(); ++i) level.index.emplace(members[i].first, i);
    }
    size_t at = members.size();
    if (!level.index.empty()) {
      if (const auto it = level.index.find(name); it != level.index.end()) at = it->second;
    } else {
      for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == name) {
          at = i;
          break;
        }
      }
    }
    if (at == members.size()) {
      if (!level.index.empty()) level.index.emplace(name, at);
      members.emplace_back(std::move(name), Json());
    }
    slot_ = &members[at].second;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Json* made = place(Json(Json::value_t::array));
    stack_.push_back(Level{made, {}});
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Level {
    Json* value;
    std::unordered_map<std::string, size_t> index;  // name -> member position, once the object is large
  };

  // Where the next value goes: the root, the end of the open array, or the member `key` just named.
  // Only the innermost container grows, so pointers to the levels below it stay valid.
  Json* place(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back().value;
    if (top.is_array()) {
      Json::array_t& items = top.get_ref<Json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Json v) {
    place(std::move(v));
    return true;
  }

  Json& root_;
  std::vector<Level> stack_;
  Json* slot_ = nullptr;
};

}  // namespace

bool parse_ordered_json(std::string_view text, Json& out) {
  OrderedBuilder builder(out);
  return Json::sax_parse(text, &builder);
}

}  // namespace zentrip
