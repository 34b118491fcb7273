#pragma once
// String-keyed map of owned records with the fixed order that the files,
// the lists and the searches rely on: 17 buckets that never grow, a fixed
// hash, new keys at the front of their bucket's chain, replacement in
// place, iteration bucket 0 to 16 and each chain front to back.
//
// The chains only keep the order. Lookups go through a hash index beside
// them, so lookup, insert and remove cost the same at any size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace nimbulon {

inline constexpr unsigned kMapBuckets = 17;

// h = h * 33 + byte, 16-bit unsigned wrapping arithmetic, each byte taken as
// a signed 8-bit value.
inline std::uint16_t HashKey(std::string_view key) {
  std::uint16_t h = 0;
  for (char c : key) {
    h = static_cast<std::uint16_t>(h * 33u + static_cast<unsigned>(static_cast<signed char>(c)));
  }
  return h;
}

inline unsigned BucketOf(std::string_view key) { return HashKey(key) % kMapBuckets; }

template <class T>
class CKeyedMap {
  struct Entry {
    const std::string* key = nullptr;  // points at the index's own key
    std::unique_ptr<T> value;
    Entry* prev = nullptr;
    Entry* next = nullptr;
    unsigned bucket = 0;
  };

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct KeyEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
  };

 public:
  struct Item {
    const std::string& key;
    T* value;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;

    const_iterator() = default;
    Item operator*() const { return Item{*m_entry->key, m_entry->value.get()}; }
    const_iterator& operator++() {
      m_entry = m_entry->next;
      if (m_entry == nullptr) Advance(m_bucket + 1);
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    bool operator==(const const_iterator& other) const { return m_entry == other.m_entry; }

   private:
    friend class CKeyedMap;
    const_iterator(const CKeyedMap* map, unsigned bucket) : m_map(map) { Advance(bucket); }
    void Advance(unsigned bucket) {
      m_entry = nullptr;
      for (m_bucket = bucket; m_bucket < kMapBuckets; ++m_bucket) {
        if (m_map->m_heads[m_bucket] != nullptr) {
          m_entry = m_map->m_heads[m_bucket];
          return;
        }
      }
    }
    const CKeyedMap* m_map = nullptr;
    const Entry* m_entry = nullptr;
    unsigned m_bucket = kMapBuckets;
  };

  CKeyedMap() = default;
  CKeyedMap(const CKeyedMap&) = delete;
  CKeyedMap& operator=(const CKeyedMap&) = delete;

  std::size_t GetCount() const { return m_index.size(); }
  bool IsEmpty() const { return m_index.empty(); }

  T* Lookup(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second.value.get();
  }
  bool Contains(std::string_view key) const { return m_index.find(key) != m_index.end(); }

  // Stores the record under the key: a new key goes to the front of its
  // chain, a known key keeps its place and its old record is handed back
  // (freed when the caller drops it).
  std::unique_ptr<T> SetAt(std::string_view key, std::unique_ptr<T> value) {
    auto it = m_index.find(key);
    if (it != m_index.end()) {
      std::swap(it->second.value, value);
      return value;
    }
    auto [pos, inserted] = m_index.emplace(std::string(key), Entry{});
    Entry& e = pos->second;
    e.key = &pos->first;
    e.value = std::move(value);
    e.bucket = BucketOf(key);
    e.next = m_heads[e.bucket];
    if (e.next != nullptr) e.next->prev = &e;
    m_heads[e.bucket] = &e;
    return nullptr;
  }

  // Unlinks the key and hands its record back; nullptr when it was absent.
  std::unique_ptr<T> Take(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    Entry& e = it->second;
    if (e.prev != nullptr) {
      e.prev->next = e.next;
    } else {
      m_heads[e.bucket] = e.next;
    }
    if (e.next != nullptr) e.next->prev = e.prev;
    std::unique_ptr<T> value = std::move(e.value);
    m_index.erase(it);
    return value;
  }

  // Removes the key and frees its record; false when it was absent.
  bool RemoveKey(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    Take(key);
    return true;
  }

  // Room for this many keys in the index, so a long load does not rehash
  // as it goes; the order is untouched.
  void Reserve(std::size_t count) { m_index.reserve(count); }

  void RemoveAll() {
    m_index.clear();
    for (auto& head : m_heads) head = nullptr;
  }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(); }

 private:
  std::unordered_map<std::string, Entry, KeyHash, KeyEq> m_index;
  Entry* m_heads[kMapBuckets] = {};
};

}  // namespace nimbulon
