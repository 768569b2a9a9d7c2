#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Internal/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

// A low-level allocator that refuses blocks above a limit: the paths a heap takes when the system is short.
struct LimitedLowLevelAllocator {
  static inline size_t limit = SIZE_MAX;
  static void* Malloc(size_t size) { return size > limit ? nullptr : LowLevelAllocator::Malloc(size); }
  static void Free(void* pointer) { LowLevelAllocator::Free(pointer); }
};
template class DynamicHeapAllocator<LimitedLowLevelAllocator>;

namespace {

using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
constexpr size_t kPoolSize = 1048576;

class LimitedSystem {
 public:
  explicit LimitedSystem(size_t limit) { LimitedLowLevelAllocator::limit = limit; }
  ~LimitedSystem() { LimitedLowLevelAllocator::limit = SIZE_MAX; }
  LimitedSystem(const LimitedSystem&) = delete;
  LimitedSystem& operator=(const LimitedSystem&) = delete;
};

TEST(DynamicHeapAllocator, RoundsRequestsToOneThirtySecondOfTheirSize) {
  struct Case {
    size_t raw;
    size_t rounded;
  };
  const Case cases[] = {{1, 1},       {32, 32},     {33, 33},        {63, 63},   {64, 64},
                        {65, 66},     {127, 128},   {128, 128},      {129, 132}, {1000, 1008},
                        {1008, 1008}, {4097, 4224}, {262166, 270336}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(c.rounded, FallbackHeap::RoundRequestSize(c.raw));
  }
}

TEST(DynamicHeapAllocator, QuarterPoolRequestsBecomeLargeAllocations) {
  FallbackHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  void* large = heap.Allocate(262144, 16);
  ASSERT_NE(nullptr, large);
  EXPECT_EQ(262144u, heap.GetReservedBytes());
  void* pooled = heap.Allocate(262143, 16);
  ASSERT_NE(nullptr, pooled);
  EXPECT_EQ(kPoolSize + 262144, heap.GetReservedBytes());
  EXPECT_EQ(262143u + 262144u, heap.GetUsedBytes());
  EXPECT_EQ(2u * FallbackHeap::kBookkeepingPerBlock, heap.GetBookkeepingBytes());

  // Pool memory is claimed as a whole; a large block only by its own start.
  EXPECT_TRUE(heap.Contains(pooled));
  EXPECT_TRUE(heap.Contains(static_cast<char*>(pooled) + 16));
  EXPECT_TRUE(heap.Contains(large));
  EXPECT_FALSE(heap.Contains(static_cast<char*>(large) + 16));

  // Once a pool exists it is tried first, whatever the size.
  void* fitsInPool = heap.Allocate(262144, 16);
  EXPECT_EQ(kPoolSize + 262144, heap.GetReservedBytes());
  heap.Deallocate(fitsInPool);

  heap.Deallocate(large);
  EXPECT_EQ(kPoolSize, heap.GetReservedBytes());
  EXPECT_FALSE(heap.Contains(large));
  heap.Deallocate(pooled);  // the pool's last block: the whole pool goes back
  EXPECT_EQ(0u, heap.GetReservedBytes());
  EXPECT_FALSE(heap.Contains(pooled));
  EXPECT_EQ(0u, heap.GetUsedBytes());
  EXPECT_EQ(0u, heap.GetLiveBlockCount());
}

TEST(DynamicHeapAllocator, SplitLimitSeparatesSmallAndLargeRequestPools) {
  FallbackHeap heap(kPoolSize, 512, true, "split");
  void* small = heap.Allocate(100, 16);
  void* big = heap.Allocate(1000, 16);
  EXPECT_EQ(2 * kPoolSize, heap.GetReservedBytes());
  void* small2 = heap.Allocate(200, 16);
  EXPECT_EQ(2 * kPoolSize, heap.GetReservedBytes());
  for (void* block : {small, big, small2})
    heap.Deallocate(block);
  EXPECT_EQ(0u, heap.GetReservedBytes());
}

TEST(DynamicHeapAllocator, CountsBlocksBySizeClass) {
  FallbackHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  std::vector<void*> blocks;
  // 1000 bytes at alignment 16 ask the pool for 1024 bytes: bucket 10.
  blocks.reserve(3);
  for (int i = 0; i < 3; ++i)
    blocks.push_back(heap.Allocate(1000, 16));

  uint32_t used[16];
  std::fill(std::begin(used), std::end(used), 100u);
  heap.CountUsedBlocksBySize(used, 16);
  EXPECT_EQ(103u, used[10]);  // added to what the buckets held
  EXPECT_EQ(16u * 100 + 3, std::accumulate(std::begin(used), std::end(used), 0u));

  uint32_t clamped[8] = {};
  heap.CountUsedBlocksBySize(clamped, 8);
  EXPECT_EQ(3u, clamped[7]);  // sizes beyond the last bucket land in it

  uint32_t free[32];
  std::fill(std::begin(free), std::end(free), 100u);
  heap.CountFreeBlocksBySize(free, 32);
  EXPECT_EQ(1u, std::accumulate(std::begin(free), std::end(free), 0u));  // cleared first; one free tail
  EXPECT_EQ(1u, free[19]);                                               // just under 1 MiB

  for (void* block : blocks)
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, ReallocateKeepsContentsWhereverTheBlockGoes) {
  FallbackHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  void* block = heap.Reallocate(nullptr, 64, 16);
  FillPattern(block, 64, 11);
  struct Step {
    size_t size;
    int alignment;
  };
  size_t kept = 64;
  // In the pool, to another alignment and back (the pad changes while the block shrinks), out to a large
  // block and back into a pool.
  for (const Step& step : {Step{3000, 16}, Step{3000, 256}, Step{20, 16}, Step{400000, 16}, Step{50, 16}}) {
    SCOPED_TRACE(step.size);
    void* moved = heap.Reallocate(block, step.size, step.alignment);
    ASSERT_NE(nullptr, moved);
    EXPECT_TRUE(IsAligned(moved, static_cast<size_t>(step.alignment)));
    kept = std::min(kept, step.size);
    EXPECT_TRUE(HasPattern(moved, kept, 11));
    EXPECT_EQ(step.size, heap.GetPtrSize(moved));
    EXPECT_EQ(step.size, heap.GetUsedBytes());
    EXPECT_EQ(1u, heap.GetLiveBlockCount());
    block = moved;
  }
  EXPECT_EQ(nullptr, heap.Reallocate(block, kImpossibleSize, 16));
  EXPECT_TRUE(HasPattern(block, kept, 11));
  heap.Deallocate(block);
  EXPECT_EQ(0u, heap.GetReservedBytes());
}

TEST(DynamicHeapAllocator, HalvesThePoolWhenTheSystemIsShort) {
  DynamicHeapAllocator<LimitedLowLevelAllocator> heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  LimitedSystem system(300000);
  void* block = heap.Allocate(1000, 16);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(262144u, heap.GetReservedBytes());
  heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, GivesUpWhenNoPoolCanHoldTheRequestComfortably) {
  DynamicHeapAllocator<LimitedLowLevelAllocator> heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  LimitedSystem system(1000);
  LogCapture log;
  EXPECT_EQ(nullptr, heap.Allocate(100000, 16));
  EXPECT_EQ("DynamicHeapAllocator out of memory - Could not get memory for large allocation", log.Text());
  EXPECT_EQ(0u, heap.GetReservedBytes());
  EXPECT_EQ(0u, heap.GetUsedBytes());
}

TEST(DynamicHeapAllocator, ReportsALargeRequestTheSystemRefuses) {
  FallbackHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  LogCapture log;
  EXPECT_EQ(nullptr, heap.Allocate(kImpossibleSize, 16));
  EXPECT_EQ("DynamicHeapAllocator out of memory - Could not get memory for large allocation", log.Text());
  EXPECT_EQ(0u, heap.GetLiveBlockCount());
}

TEST(DynamicHeapAllocator, ReportsABlockItDoesNotHold) {
  FallbackHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  OrvexDefaultAllocator<LowLevelAllocator> other("ALLOC_DEFAULT");
  void* kept = heap.Allocate(10, 16);
  void* foreign = other.Allocate(10, 16);  // same header layout, but not this heap's
  LogCapture log;
  heap.Deallocate(foreign);
  EXPECT_TRUE(log.Contains("Could not find reallocpointer in LargeAllocationlist"));
  EXPECT_EQ(1u, heap.GetLiveBlockCount());
  EXPECT_EQ(10u, heap.GetUsedBytes());
  other.Deallocate(foreign);
  heap.Deallocate(kept);
}

TEST(DynamicHeapAllocator, DestructionReturnsEverythingItHolds) {
  // Leak detection in the sanitizer build checks that nothing stays behind.
  auto* heap = new FallbackHeap(kPoolSize, 0, true, "ALLOC_FALLBACK");
  heap->Allocate(100, 16);
  heap->Allocate(500000, 16);
  delete heap;
}

TEST(DynamicHeapAllocator, ServesManyThreadsAtOnce) {
  FallbackHeap heap(size_t{64} * 1024, 0, true, "ALLOC_FALLBACK");  // small pools: threads add and drop pools
  std::atomic<bool> corrupted{false};
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&heap, &corrupted, t] {
      std::vector<std::pair<void*, size_t>> blocks;
      for (int round = 0; round < 3000; ++round) {
        const size_t size = 16 + static_cast<size_t>(round * 53 + t * 11) % 6000;
        void* block = heap.Allocate(size, 16);
        FillPattern(block, size, static_cast<uint8_t>(t));
        blocks.emplace_back(block, size);
        if (round % 2 == 1) {
          auto [oldest, oldestSize] = blocks.front();
          if (!heap.Contains(oldest) || !HasPattern(oldest, oldestSize, static_cast<uint8_t>(t)))
            corrupted = true;
          heap.Deallocate(oldest);
          blocks.erase(blocks.begin());
        }
      }
      for (auto [block, size] : blocks)
        heap.Deallocate(block);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_FALSE(corrupted);
  EXPECT_EQ(0u, heap.GetUsedBytes());
  EXPECT_EQ(0u, heap.GetReservedBytes());
}

}  // namespace
