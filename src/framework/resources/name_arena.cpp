// The name arena: blocks allocated without zero-filling, since every byte handed out is written first;
// a name that does not fit the reserved block opens a new one, the old views untouched.
#include "framework/resources/name_arena.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zentrip {
namespace {

// Below this a fresh block is not worth the allocation; small indexes still make only one.
constexpr size_t kMinBlock = 4096;

}  // namespace

std::string operator+(std::string text, const NameView& name) {
  text.append(name.data(), name.size());
  return text;
}

NameArena::NameArena(NameArena&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      next_(std::exchange(other.next_, nullptr)),
      room_(std::exchange(other.room_, 0)) {}

NameArena& NameArena::operator=(NameArena&& other) noexcept {
  if (this == &other) return *this;
  blocks_ = std::move(other.blocks_);
  other.blocks_.clear();
  next_ = std::exchange(other.next_, nullptr);
  room_ = std::exchange(other.room_, 0);
  return *this;
}

void NameArena::reserve(size_t bytes) {
  if (bytes <= room_) return;
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
  next_ = blocks_.back().get();
  room_ = bytes;
}

void NameArena::grow(size_t need) { reserve(std::max(need, kMinBlock)); }

NameList::NameList(NameArena arena, std::vector<NameView> names) : arena_(std::move(arena)), names_(std::move(names)) {}

bool operator==(const NameList& list, const std::vector<std::string>& strings) {
  return std::equal(list.begin(), list.end(), strings.begin(), strings.end(),
                    [](std::string_view a, std::string_view b) { return a == b; });
}

}  // namespace zentrip
