// A small least-recently-used cache: fonts and text textures are bounded by it, so a label whose text
// changes every frame cannot grow memory without limit. Header-only because it is a template.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace zentrip {

template <class Key, class Value>
class LruCache {
 public:
  explicit LruCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // A hit becomes the most recent entry. The pointer stays valid until the next insert.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &it->second->second;
  }

  // Replaces an entry of the same key; evicts the least recent one beyond capacity.
  Value& insert(const Key& key, Value value) {
    if (auto it = index_.find(key); it != index_.end()) {
      items_.erase(it->second);
      index_.erase(it);
    }
    items_.emplace_front(key, std::move(value));
    index_.emplace(key, items_.begin());
    while (items_.size() > capacity_) {
      index_.erase(items_.back().first);
      items_.pop_back();
    }
    return items_.front().second;
  }

  std::size_t size() const { return items_.size(); }
  void clear() {
    index_.clear();
    items_.clear();
  }

 private:
  using Items = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Items items_;
  std::unordered_map<Key, typename Items::iterator> index_;
};

}  // namespace zentrip
