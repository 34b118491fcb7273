#pragma once
// String-keyed map of owned records with the fixed order that the files,
// the lists and the searches rely on: 17 buckets that never grow, a fixed
// hash, new keys at the front of their bucket's chain, replacement in
// place, iteration bucket 0 to 16 and each chain front to back.
//
// The chains only keep the order. Lookups go through a hash index beside
// them, so lookup, insert and remove cost the same at any size.
//
// The entries live in chunks that never move (a key or an iterator stays
// valid while its entry is in the map) and name each other by number. The
// index is one flat open-addressing table of entry numbers with a stored
// hash each, so a lookup mostly touches one cache line of the table and
// one entry.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  using EntryNo = std::uint32_t;
  static constexpr EntryNo kNone = ~EntryNo{0};

  struct Entry {
    std::string key;
    std::unique_ptr<T> value;
    EntryNo prev = kNone;  // in the chain; for a free entry unused
    EntryNo next = kNone;  // in the chain; for a free entry the next free one
    unsigned bucket = 0;
  };

  struct Slot {
    std::uint32_t hash = 0;
    EntryNo entry = kNone;  // kNone: empty
  };

  static constexpr unsigned kChunkBits = 10;
  static constexpr EntryNo kChunkSize = EntryNo{1} << kChunkBits;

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
    Item operator*() const {
      const Entry& e = m_map->At(m_entry);
      return Item{e.key, e.value.get()};
    }
    const_iterator& operator++() {
      m_entry = m_map->At(m_entry).next;
      if (m_entry == kNone) Advance(m_bucket + 1);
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
      m_entry = kNone;
      for (m_bucket = bucket; m_bucket < kMapBuckets; ++m_bucket) {
        if (m_map->m_heads[m_bucket] != kNone) {
          m_entry = m_map->m_heads[m_bucket];
          return;
        }
      }
    }
    const CKeyedMap* m_map = nullptr;
    EntryNo m_entry = kNone;
    unsigned m_bucket = kMapBuckets;
  };

  CKeyedMap() { ClearHeads(); }
  CKeyedMap(const CKeyedMap&) = delete;
  CKeyedMap& operator=(const CKeyedMap&) = delete;

  std::size_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  T* Lookup(std::string_view key) const {
    const std::size_t slot = FindSlot(key, IndexHash(key));
    return slot == kNoSlot ? nullptr : At(m_slots[slot].entry).value.get();
  }
  bool Contains(std::string_view key) const { return FindSlot(key, IndexHash(key)) != kNoSlot; }

  // Stores the record under the key: a new key goes to the front of its
  // chain, a known key keeps its place and its old record is handed back
  // (freed when the caller drops it).
  std::unique_ptr<T> SetAt(std::string_view key, std::unique_ptr<T> value) {
    const std::uint32_t hash = IndexHash(key);
    const std::size_t slot = FindSlot(key, hash);
    if (slot != kNoSlot) {
      std::swap(At(m_slots[slot].entry).value, value);
      return value;
    }
    // Everything that can fail comes before the first change.
    std::string ownKey(key);
    Reserve(m_count + 1);
    const EntryNo n = NewEntry();
    Entry& e = At(n);
    e.key = std::move(ownKey);
    e.value = std::move(value);
    e.bucket = BucketOf(e.key);
    e.prev = kNone;
    e.next = m_heads[e.bucket];
    if (e.next != kNone) At(e.next).prev = n;
    m_heads[e.bucket] = n;
    Place(Slot{hash, n});
    ++m_count;
    return nullptr;
  }

  // Unlinks the key and hands its record back; nullptr when it was absent.
  std::unique_ptr<T> Take(std::string_view key) {
    const std::size_t slot = FindSlot(key, IndexHash(key));
    return slot == kNoSlot ? nullptr : TakeSlot(slot);
  }

  // Removes the key and frees its record; false when it was absent.
  bool RemoveKey(std::string_view key) {
    const std::size_t slot = FindSlot(key, IndexHash(key));
    if (slot == kNoSlot) return false;
    TakeSlot(slot);
    return true;
  }

  // Room for this many keys in the index, so a long load does not rehash
  // as it goes; the order is untouched.
  void Reserve(std::size_t count) {
    std::size_t size = m_slots.empty() ? 16 : m_slots.size();
    while (size * 3 < count * 4) size *= 2;  // at most three quarters full
    if (size != m_slots.size()) Rehash(size);
  }

  void RemoveAll() {
    m_chunks.clear();
    m_slots.clear();
    m_used = 0;
    m_free = kNone;
    m_count = 0;
    ClearHeads();
  }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(); }

 private:
  static constexpr std::size_t kNoSlot = ~std::size_t{0};

  std::unique_ptr<T> TakeSlot(std::size_t slot) {
    const EntryNo n = m_slots[slot].entry;
    Entry& e = At(n);
    if (e.prev != kNone) {
      At(e.prev).next = e.next;
    } else {
      m_heads[e.bucket] = e.next;
    }
    if (e.next != kNone) At(e.next).prev = e.prev;
    std::unique_ptr<T> value = std::move(e.value);
    e.key = std::string();
    e.next = m_free;
    m_free = n;
    Unplace(slot);
    --m_count;
    return value;
  }

  // The index's own hash of a key (the bucket hash above is far too weak
  // for it): FNV-1a, then mixed so that the low bits, which pick the slot,
  // depend on every byte.
  static std::uint32_t IndexHash(std::string_view key) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
  }

  // Keys are mostly a few bytes long: compared in place rather than by a
  // call.
  static bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  Entry& At(EntryNo n) { return m_chunks[n >> kChunkBits][n & (kChunkSize - 1)]; }
  const Entry& At(EntryNo n) const { return m_chunks[n >> kChunkBits][n & (kChunkSize - 1)]; }

  void ClearHeads() {
    for (EntryNo& head : m_heads) head = kNone;
  }

  std::size_t Mask() const { return m_slots.size() - 1; }

  std::size_t FindSlot(std::string_view key, std::uint32_t hash) const {
    if (m_slots.empty()) return kNoSlot;
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& s = m_slots[i];
      if (s.entry == kNone) return kNoSlot;
      if (s.hash == hash && SameKey(At(s.entry).key, key)) return i;
    }
  }

  // Into the first empty slot from the slot's home; there is always one.
  void Place(Slot slot) {
    std::size_t i = slot.hash & Mask();
    while (m_slots[i].entry != kNone) i = (i + 1) & Mask();
    m_slots[i] = slot;
  }

  // Empties the slot and moves back the ones after it that would no longer
  // be found past the gap, so that no probe ever stops short.
  void Unplace(std::size_t gap) {
    m_slots[gap] = Slot();
    for (std::size_t j = (gap + 1) & Mask(); m_slots[j].entry != kNone; j = (j + 1) & Mask()) {
      const std::size_t home = m_slots[j].hash & Mask();
      // Stays when its home lies cyclically within (gap, j].
      const bool stays = gap < j ? (home > gap && home <= j) : (home > gap || home <= j);
      if (stays) continue;
      m_slots[gap] = m_slots[j];
      m_slots[j] = Slot();
      gap = j;
    }
  }

  void Rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(m_slots);
    for (const Slot& s : old) {
      if (s.entry != kNone) Place(s);
    }
  }

  EntryNo NewEntry() {
    if (m_free != kNone) {
      const EntryNo n = m_free;
      m_free = At(n).next;
      return n;
    }
    if (m_used == m_chunks.size() * kChunkSize) m_chunks.push_back(std::make_unique<Entry[]>(kChunkSize));
    return m_used++;
  }

  std::vector<std::unique_ptr<Entry[]>> m_chunks;
  EntryNo m_used = 0;     // entries handed out from the chunks so far
  EntryNo m_free = kNone;  // the first of the removed entries, for reuse
  std::vector<Slot> m_slots;
  std::size_t m_count = 0;
  EntryNo m_heads[kMapBuckets];
};

}  // namespace nimbulon
