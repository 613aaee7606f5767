// A small least-recently-used cache bounded by a budget: fonts count one each, text blocks and scaled
// sprites count their pixel bytes, so a label whose text changes every frame cannot grow memory.
// Header-only because it is a template.
#pragma once

#include <cstddef>
#include <list>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace zentrip {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  // `budget` is the most the entries' costs may add up to; one entry is kept whatever its cost.
  explicit LruCache(std::size_t budget) : budget_(budget == 0 ? 1 : budget) {}

  // A hit becomes the most recent entry. The pointer stays valid until the next insert.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &std::get<1>(*it->second);
  }

  // Replaces an entry of the same key; evicts the least recent ones while the budget is exceeded.
  Value& insert(const Key& key, Value value, std::size_t cost = 1) {
    if (auto it = index_.find(key); it != index_.end()) {
      used_ -= std::get<2>(*it->second);
      items_.erase(it->second);
      index_.erase(it);
    }
    items_.emplace_front(key, std::move(value), cost);
    index_.emplace(key, items_.begin());
    used_ += cost;
    evict();
    return std::get<1>(items_.front());
  }

  // An entry's cost changed (it grew in use): the least recent others make room, as after an insert.
  void recost(const Key& key, std::size_t cost) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    used_ = used_ - std::get<2>(*it->second) + cost;
    std::get<2>(*it->second) = cost;
    items_.splice(items_.begin(), items_, it->second);
    evict();
  }

  std::size_t size() const { return items_.size(); }
  std::size_t used() const { return used_; }
  void clear() {
    index_.clear();
    items_.clear();
    used_ = 0;
  }

 private:
  using Items = std::list<std::tuple<Key, Value, std::size_t>>;
  // The least recent entries go while the budget is exceeded; the most recent one always stays.
  void evict() {
    while (used_ > budget_ && items_.size() > 1) {
      used_ -= std::get<2>(items_.back());
      index_.erase(std::get<0>(items_.back()));
      items_.pop_back();
    }
  }

  std::size_t budget_;
  std::size_t used_ = 0;
  Items items_;
  std::unordered_map<Key, typename Items::iterator, Hash> index_;
};

}  // namespace zentrip
