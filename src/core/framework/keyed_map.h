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
// one entry. Its size is any number of slots, not only a power of two, so
// that a table loaded whole is sized to its count; a key's home slot is
// its hash scaled to that size, and so rises with the hash.
//
// A table of hundreds of thousands of records outgrows the processor's
// caches, and then a walk or a long load waits on memory at every entry.
// Walk, CBulkStore and Prefetch are for those: the same order and the same
// stores, with memory read in the order it lies or asked for before it is
// needed.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/framework/prefetch.h"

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

  // The bucket is not kept: it is the key's, worked out again on removal.
  struct Entry {
    std::string key;
    std::unique_ptr<T> value;
    EntryNo prev = kNone;  // in the chain; for a free entry unused
    EntryNo next = kNone;  // in the chain; for a free entry the next free one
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

  // What the index files a key under.
  static std::uint32_t KeyHash(std::string_view key) { return IndexHash(key); }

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
    return SetAt(key, IndexHash(key), std::move(value));
  }
  // The same with the key's KeyHash worked out beforehand (elsewhere, by
  // another thread), for stores that come faster than keys are hashed.
  std::unique_ptr<T> SetAt(std::string_view key, std::uint32_t hash, std::unique_ptr<T> value) {
    const std::size_t slot = FindSlot(key, hash);
    if (slot != kNoSlot) {
      std::swap(At(m_slots[slot].entry).value, value);
      return value;
    }
    // Everything that can fail comes before the first change.
    std::string ownKey(key);
    Reserve(m_count + 1);
    const EntryNo n = NewEntry();
    Link(n, std::move(ownKey), std::move(value));
    Place(Slot{hash, n});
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
  // as it goes; the order is untouched. Growing one key at a time doubles
  // the index, so that stores one by one rehash rarely.
  void Reserve(std::size_t count) {
    const std::size_t needed = std::max<std::size_t>(16, count + (count + 2) / 3);  // at most three quarters full
    if (needed > m_slots.size()) Rehash(std::max(needed, 2 * m_slots.size()));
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

  // Calls f(key, record) for every entry in the map's order, as a loop over
  // begin() and end() does, and faster on a large map: the 17 chains are
  // followed side by side, and each record is fetched a few entries before
  // its turn. f must not add or remove keys. Memory that a record points to
  // (the buffer of a long text) is fetched too where the record's class has
  // a PrefetchRecordParts(const T&) beside it, since a walk in another
  // order than the records were made in finds it far from the record.
  template <class F>
  void Walk(F&& f) const {
    std::vector<EntryNo> order(m_count);
    std::size_t at[kMapBuckets];
    EntryNo cursor[kMapBuckets];
    std::size_t start = 0;
    for (unsigned b = 0; b < kMapBuckets; ++b) {
      at[b] = start;
      start += m_bucketCounts[b];
      cursor[b] = m_heads[b];
    }
    // One step of every chain in turn: the steps of different chains do not
    // wait on each other.
    for (bool more = true; more;) {
      more = false;
      for (unsigned b = 0; b < kMapBuckets; ++b) {
        if (cursor[b] == kNone) continue;
        order[at[b]++] = cursor[b];
        cursor[b] = At(cursor[b]).next;
        more = true;
      }
    }
    // Each entry is fetched well ahead of its turn, its record (each of its
    // cache lines) once the entry is there, and what the record points to
    // once the record is.
    constexpr std::size_t kEntryAhead = 16;
    constexpr std::size_t kRecordAhead = 8;
    constexpr std::size_t kPartsAhead = 4;
    constexpr std::size_t kLine = 64;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i + kEntryAhead < order.size()) PrefetchMemory(&At(order[i + kEntryAhead]));
      if (i + kRecordAhead < order.size()) {
        if (const T* ahead = At(order[i + kRecordAhead]).value.get()) {
          const char* bytes = reinterpret_cast<const char*>(ahead);
          for (std::size_t at = 0; at < sizeof(T); at += kLine) PrefetchMemory(bytes + at);
          if constexpr (sizeof(T) % kLine != 0 && sizeof(T) > kLine) PrefetchMemory(bytes + sizeof(T) - 1);
        }
      }
      if constexpr (requires(const T& record) { PrefetchRecordParts(record); }) {
        if (i + kPartsAhead < order.size()) {
          if (const T* ahead = At(order[i + kPartsAhead]).value.get()) PrefetchRecordParts(*ahead);
        }
      }
      const Entry& e = At(order[i]);
      f(e.key, e.value.get());
    }
  }

  // For a run of stores or lookups whose keys are known ahead: asks for the
  // index slot the key starts at; asked again a few keys later with entry
  // true, once that slot is there, also for the entry it names.
  void Prefetch(std::string_view key, bool entry = false) const { PrefetchHashed(IndexHash(key), entry); }
  // The same by the key's KeyHash.
  void PrefetchHashed(std::uint32_t hash, bool entry = false) const {
    if (m_slots.empty()) return;
    if (!entry) {
      PrefetchMemory(&m_slots[Home(hash)]);
      return;
    }
    // The first slot of the same hash: almost always the key's own.
    for (std::size_t i = Home(hash); m_slots[i].entry != kNone; i = Next(i)) {
      if (m_slots[i].hash == hash) {
        PrefetchMemory(&At(m_slots[i].entry));
        return;
      }
    }
  }

  // A long load: stores records one after another exactly as SetAt would,
  // but puts them into the index only at the end, in the order of its
  // slots, since a load of a table larger than the processor's caches would
  // otherwise wait on memory at every key. Until Finish the map is only to
  // be added to through this; a store that is dropped unfinished takes its
  // entries out again.
  class CBulkStore {
   public:
    explicit CBulkStore(CKeyedMap& map, std::size_t expected = 0) : m_map(map) { m_added.reserve(expected); }
    ~CBulkStore() {
      // Newest first: each is then the front of its chain.
      for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) m_map.Unlink(it->entry);
    }
    CBulkStore(const CBulkStore&) = delete;
    CBulkStore& operator=(const CBulkStore&) = delete;

    void Add(std::string key, std::unique_ptr<T> value) {
      if (m_added.size() == m_added.capacity()) m_added.reserve(std::max<std::size_t>(64, 2 * m_added.size()));
      const std::uint32_t hash = IndexHash(key);
      const EntryNo n = m_map.NewEntry();
      m_map.Link(n, std::move(key), std::move(value));
      m_added.push_back(Slot{hash, n});
    }

    // Puts what was added into the index. A key met again keeps the place
    // of its first entry and takes the later record; the records so
    // replaced are handed back.
    std::vector<std::unique_ptr<T>> Finish() {
      // Every allocation comes first: from the first entry placed on, the
      // index and the chains must be finished together.
      std::vector<std::unique_ptr<T>> replaced;
      replaced.reserve(m_added.size());
      const bool indexEmpty = m_map.m_count == m_added.size();
      m_map.Reserve(m_map.m_count);
      // An empty index is room enough to sort in (it has more slots than
      // keys), and is emptied again after.
      std::vector<Slot> own;
      if (!indexEmpty) own.resize(m_added.size());
      SortByHome(indexEmpty ? m_map.m_slots.data() : own.data());
      if (indexEmpty) std::fill(m_map.m_slots.begin(), m_map.m_slots.end(), Slot());
      for (const Slot& added : m_added) {
        // The entries themselves are read only where the hashes agree: in
        // this order they lie all over memory, and the index does not.
        const std::size_t slot = m_map.PlaceUnlessFound(added);
        if (slot == kNoSlot) continue;
        std::swap(m_map.At(m_map.m_slots[slot].entry).value, m_map.At(added.entry).value);
        replaced.push_back(m_map.Unlink(added.entry));
      }
      m_added.clear();
      return replaced;
    }

   private:
    // Near enough in the order of the slots they start from (by as many
    // leading bits of the hash as the index has slots, which leaves at most
    // neighbouring homes out of order), keeping the order of addition among
    // equal hashes: a radix sort of two passes, through scratch room for as
    // many slots as were added.
    void SortByHome(Slot* scratch) {
      const unsigned bits = std::max(2u, static_cast<unsigned>(std::bit_width(m_map.m_slots.size() - 1)));
      const unsigned low = bits / 2;
      Pass(m_added.data(), scratch, 32 - bits, low);
      Pass(scratch, m_added.data(), 32 - bits + low, bits - low);
    }
    void Pass(const Slot* from, Slot* to, unsigned shift, unsigned width) {
      std::vector<std::uint32_t> starts((std::size_t{1} << width) + 1);
      const std::uint32_t mask = (std::uint32_t{1} << width) - 1;
      const std::size_t n = m_added.size();
      for (std::size_t i = 0; i < n; ++i) ++starts[((from[i].hash >> shift) & mask) + 1];
      for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
      for (std::size_t i = 0; i < n; ++i) to[starts[(from[i].hash >> shift) & mask]++] = from[i];
    }

    CKeyedMap& m_map;
    std::vector<Slot> m_added;  // hash and entry, in the order of addition until Finish
  };

 private:
  static constexpr std::size_t kNoSlot = ~std::size_t{0};

  std::unique_ptr<T> TakeSlot(std::size_t slot) {
    const EntryNo n = m_slots[slot].entry;
    std::unique_ptr<T> value = Unlink(n);
    Unplace(slot);
    return value;
  }

  // Puts the new entry at the front of its key's chain.
  void Link(EntryNo n, std::string key, std::unique_ptr<T> value) {
    Entry& e = At(n);
    e.key = std::move(key);
    e.value = std::move(value);
    const unsigned bucket = BucketOf(e.key);
    e.prev = kNone;
    e.next = m_heads[bucket];
    if (e.next != kNone) At(e.next).prev = n;
    m_heads[bucket] = n;
    ++m_bucketCounts[bucket];
    ++m_count;
  }

  // Takes the entry out of its chain (not out of the index) and frees it
  // for reuse; hands back its record.
  std::unique_ptr<T> Unlink(EntryNo n) {
    Entry& e = At(n);
    const unsigned bucket = BucketOf(e.key);
    if (e.prev != kNone) {
      At(e.prev).next = e.next;
    } else {
      m_heads[bucket] = e.next;
    }
    if (e.next != kNone) At(e.next).prev = e.prev;
    --m_bucketCounts[bucket];
    --m_count;
    std::unique_ptr<T> value = std::move(e.value);
    e.key = std::string();
    e.next = m_free;
    m_free = n;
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
    for (std::uint32_t& count : m_bucketCounts) count = 0;
  }

  // The slot a hash starts from: its place in the index's size, so that a
  // higher hash never starts lower.
  std::size_t Home(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * m_slots.size()) >> 32);
  }
  std::size_t Next(std::size_t i) const { return i + 1 == m_slots.size() ? 0 : i + 1; }

  std::size_t FindSlot(std::string_view key, std::uint32_t hash) const {
    if (m_slots.empty()) return kNoSlot;
    for (std::size_t i = Home(hash);; i = Next(i)) {
      const Slot& s = m_slots[i];
      if (s.entry == kNone) return kNoSlot;
      if (s.hash == hash && SameKey(At(s.entry).key, key)) return i;
    }
  }

  // The slot of another entry with the same key as this one (not in the
  // index yet); else puts this one into the empty slot that ended the
  // search, and gives kNoSlot.
  std::size_t PlaceUnlessFound(Slot entry) {
    for (std::size_t i = Home(entry.hash);; i = Next(i)) {
      Slot& s = m_slots[i];
      if (s.entry == kNone) {
        s = entry;
        return kNoSlot;
      }
      if (s.hash == entry.hash && SameKey(At(s.entry).key, At(entry.entry).key)) return i;
    }
  }

  // Into the first empty slot from the slot's home; there is always one.
  void Place(Slot slot) {
    std::size_t i = Home(slot.hash);
    while (m_slots[i].entry != kNone) i = Next(i);
    m_slots[i] = slot;
  }

  // Empties the slot and moves back the ones after it that would no longer
  // be found past the gap, so that no probe ever stops short.
  void Unplace(std::size_t gap) {
    m_slots[gap] = Slot();
    for (std::size_t j = Next(gap); m_slots[j].entry != kNone; j = Next(j)) {
      const std::size_t home = Home(m_slots[j].hash);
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
  std::uint32_t m_bucketCounts[kMapBuckets];  // the length of each chain
};

}  // namespace nimbulon
