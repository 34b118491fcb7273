#include "core/framework/record_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace nimbulon {
namespace {

// Taken and given back in a random order across many blocks, every slot in
// use is whole (it can be filled and keeps what it holds), aligned, and
// apart from the others; given-back slots are taken again before the pool
// grows, and the last one given back returns every block.
TEST(RecordPool, SlotsInUseAreApartAndWholeAndTheLastFreeReturnsTheBlocks) {
  constexpr std::size_t kBytes = 100;  // not a multiple of the alignment
  CRecordPool pool(kBytes);
  std::mt19937 rng(7);
  std::vector<unsigned char*> live;
  std::set<unsigned char*> seen;
  for (int round = 0; round < 20000; ++round) {
    if (live.empty() || rng() % 3 != 0) {
      auto* p = static_cast<unsigned char*>(pool.Allocate());
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
      std::memset(p, static_cast<int>(live.size() & 0xFF), kBytes);
      live.push_back(p);
      seen.insert(p);
    } else {
      const std::size_t i = rng() % live.size();
      // What a slot holds stays until it is given back.
      EXPECT_EQ(live[i][kBytes - 1], live[i][0]);
      pool.Free(live[i]);
      live[i] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(pool.InUse(), live.size());
  }
  EXPECT_EQ(std::set<unsigned char*>(live.begin(), live.end()).size(), live.size());
  // More slots were taken than were ever in use at once: freed ones came back.
  EXPECT_LT(seen.size(), 20000u);
  const std::size_t blocks = pool.Blocks();
  EXPECT_GT(blocks, 1u);

  // Slots given back are taken again before a new block is added.
  for (int i = 0; i < 10; ++i) pool.Free(live[live.size() - 1 - i]);
  live.resize(live.size() - 10);
  for (int i = 0; i < 10; ++i) live.push_back(static_cast<unsigned char*>(pool.Allocate()));
  EXPECT_EQ(pool.Blocks(), blocks);

  for (unsigned char* p : live) pool.Free(p);
  EXPECT_EQ(pool.InUse(), 0u);
  EXPECT_EQ(pool.Blocks(), 0u);
  // And the pool starts over.
  void* again = pool.Allocate();
  EXPECT_EQ(pool.Blocks(), 1u);
  pool.Free(again);
}

TEST(RecordPool, ThreadsShareOnePool) {
  CRecordPool pool(48);
  void* kept = pool.Allocate();  // the blocks stay while the threads come and go
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool, t] {
      std::vector<void*> mine;
      for (int i = 0; i < 5000; ++i) {
        mine.push_back(pool.Allocate());
        std::memset(mine.back(), t, 48);
        if (i % 4 == 3) {
          pool.Free(mine.front());
          mine.erase(mine.begin());
        }
      }
      for (void* p : mine) pool.Free(p);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(pool.InUse(), 1u);
  pool.Free(kept);
  EXPECT_EQ(pool.Blocks(), 0u);
}

}  // namespace
}  // namespace nimbulon
