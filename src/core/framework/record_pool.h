#pragma once
// Slots of one size for a record class that a load creates by the hundred
// thousand: taken from large blocks, so that a record costs neither a heap
// call of its own nor the heap's header, and the records of one load lie
// side by side. A class hands its operator new and delete to a pool; the
// records themselves are owned, moved and freed exactly as before.
//
// Freed slots are taken again first. The blocks go back to the heap once
// no slot of the pool is in use. Any thread may take and give back slots.
//
// Under the address sanitizer the slots not in use are marked unusable, and
// classes keep their records on the heap (kPoolRecords), so that the
// sanitizer sees each record's life and leak as before.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NIMBULON_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBULON_POOL_ASAN 1
#endif
#endif
#ifdef NIMBULON_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define NIMBULON_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NIMBULON_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NIMBULON_POOL_POISON(p, n) ((void)(p), (void)(n))
#define NIMBULON_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace nimbulon {

#ifdef NIMBULON_POOL_ASAN
inline constexpr bool kPoolRecords = false;
#else
inline constexpr bool kPoolRecords = true;
#endif

class CRecordPool {
 public:
  explicit CRecordPool(std::size_t slotBytes) : m_slotBytes(RoundUp(std::max(slotBytes, sizeof(FreeSlot)))) {}
  CRecordPool(const CRecordPool&) = delete;
  CRecordPool& operator=(const CRecordPool&) = delete;
  ~CRecordPool() { Release(); }

  void* Allocate() {
    const CLock lock(m_busy);
    void* slot;
    if (m_free != nullptr) {
      slot = m_free;
      NIMBULON_POOL_UNPOISON(slot, m_slotBytes);
      m_free = m_free->next;
    } else {
      if (m_next == m_end) AddBlock();
      slot = m_next;
      NIMBULON_POOL_UNPOISON(slot, m_slotBytes);
      m_next += m_slotBytes;
    }
    ++m_inUse;
    return slot;
  }

  // A slot that Allocate of this pool gave.
  void Free(void* slot) noexcept {
    const CLock lock(m_busy);
    if (--m_inUse == 0) {
      Release();
      return;
    }
    m_free = ::new (slot) FreeSlot{m_free};
    NIMBULON_POOL_POISON(slot, m_slotBytes);
  }

  // Slots in use: taken and not given back.
  std::size_t InUse() const {
    const CLock lock(m_busy);
    return m_inUse;
  }
  // Blocks held from the heap.
  std::size_t Blocks() const {
    const CLock lock(m_busy);
    return m_blocks.size();
  }

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  // Held for a few instructions at a time and hardly ever by two threads
  // at once: a flag costs a fraction of a mutex, which a load of a
  // hundred thousand records would notice.
  class CLock {
   public:
    explicit CLock(std::atomic_flag& busy) : m_busy(busy) {
      while (m_busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~CLock() { m_busy.clear(std::memory_order_release); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

   private:
    std::atomic_flag& m_busy;
  };
  // Blocks grow from a few kilobytes (a pool of a few records stays small)
  // to a few hundred, past which a larger block saves nothing.
  static constexpr std::size_t kFirstBlockSlots = 64;
  static constexpr std::size_t kLargestBlockSlots = 4096;
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

  static std::size_t RoundUp(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
  static std::size_t BlockSlots(std::size_t block) {
    return std::min(kLargestBlockSlots, kFirstBlockSlots << std::min<std::size_t>(block, 16));
  }

  void AddBlock() {
    const std::size_t slots = BlockSlots(m_blocks.size());
    m_blocks.reserve(m_blocks.size() + 1);
    char* block = static_cast<char*>(::operator new(slots * m_slotBytes));
    NIMBULON_POOL_POISON(block, slots * m_slotBytes);
    m_blocks.push_back(block);
    m_next = block;
    m_end = block + slots * m_slotBytes;
  }

  void Release() noexcept {
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
      NIMBULON_POOL_UNPOISON(m_blocks[i], BlockSlots(i) * m_slotBytes);
      ::operator delete(m_blocks[i]);
    }
    m_blocks.clear();
    m_free = nullptr;
    m_next = m_end = nullptr;
  }

  const std::size_t m_slotBytes;
  mutable std::atomic_flag m_busy;
  FreeSlot* m_free = nullptr;  // the slots given back, last first
  char* m_next = nullptr;      // the newest block's slots not handed out yet
  char* m_end = nullptr;
  std::size_t m_inUse = 0;
  std::vector<char*> m_blocks;
};

}  // namespace nimbulon
