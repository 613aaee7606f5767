// Names an index keeps in one buffer instead of one allocation each: the view a name is read through
// (NUL-terminated, so c_str() works), the arena that owns the bytes, and an ordered list of such names.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrip {

// A name inside a NameArena, valid while the arena lives (moving the arena keeps it valid).
// Reads like std::string_view and converts to std::string, so callers use it as they would a string.
class NameView : public std::string_view {
 public:
  constexpr NameView() : std::string_view("") {}

  const char* c_str() const { return data(); }
  operator std::string() const { return std::string(data(), size()); }  // NOLINT: implicit on purpose

 private:
  friend class NameArena;
  constexpr NameView(const char* text, size_t length) : std::string_view(text, length) {}
};

std::string operator+(std::string text, const NameView& name);

// Copies of names, each followed by a NUL, packed one after another in as few blocks as the reserved
// size allows. Blocks are never moved or freed before the arena goes, so every view stays valid.
class NameArena {
 public:
  NameArena() = default;
  NameArena(NameArena&& other) noexcept;
  NameArena& operator=(NameArena&& other) noexcept;
  NameArena(const NameArena&) = delete;
  NameArena& operator=(const NameArena&) = delete;
  ~NameArena() = default;

  // Room for this many bytes, NULs included, in one block.
  void reserve(size_t bytes);
  // Inline: an index build adds one name per record.
  NameView add(std::string_view name) {
    const size_t need = name.size() + 1;
    if (need > room_) grow(need);
    char* text = next_;
    copy_short(text, name.data(), name.size());
    text[name.size()] = '\0';
    next_ += need;
    room_ -= need;
    return NameView(text, name.size());
  }

 private:
  // Most names are a few dozen bytes: two overlapping moves copy them without a call to memcpy.
  static void copy_short(char* to, const char* from, size_t n) {
    if (n >= 16 && n <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n > 0) {
      std::memcpy(to, from, n);
    }
  }
  void grow(size_t need);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t room_ = 0;  // bytes left after next_ in the last block
};

// Names in order with their bytes in one arena: what an index keeps instead of a vector of strings.
class NameList {
 public:
  // Yields each name by value (two words), so a loop that binds it to a const std::string& converts a
  // NameView, never binding a reference to one: the lists stand where vectors of strings used to.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = NameView;
    using difference_type = std::ptrdiff_t;
    using reference = NameView;
    using pointer = const NameView*;

    const_iterator() = default;
    explicit const_iterator(const NameView* at) : at_(at) {}

    NameView operator*() const { return *at_; }
    NameView operator[](difference_type n) const { return at_[n]; }
    const NameView* operator->() const { return at_; }
    const_iterator& operator++() { return *this += 1; }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
    const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
    const_iterator& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) { return a.at_ - b.at_; }
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    const NameView* at_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = NameView;

  NameList() = default;
  // names must point into arena.
  NameList(NameArena arena, std::vector<NameView> names);

  size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const NameView& operator[](size_t i) const { return names_[i]; }
  const_iterator begin() const { return const_iterator(names_.data()); }
  const_iterator end() const { return const_iterator(names_.data() + names_.size()); }

  friend bool operator==(const NameList& list, const std::vector<std::string>& strings);

 private:
  NameArena arena_;
  std::vector<NameView> names_;
};

}  // namespace zentrip
