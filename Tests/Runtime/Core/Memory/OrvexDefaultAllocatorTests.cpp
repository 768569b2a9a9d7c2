#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Internal/OrvexDefaultAllocatorImpl.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

// The system layer with a hook that runs inside every resize, where the system may take long.
struct HookedLowLevelAllocator {
  static inline std::function<void()> duringRealloc;
  static void* Malloc(size_t size) { return LowLevelAllocator::Malloc(size); }
  static void* Realloc(void* pointer, size_t size) {
    if (duringRealloc) duringRealloc();
    return LowLevelAllocator::Realloc(pointer, size);
  }
  static void Free(void* pointer) { LowLevelAllocator::Free(pointer); }
};
template class OrvexDefaultAllocator<HookedLowLevelAllocator>;

namespace {

using DefaultHeap = OrvexDefaultAllocator<LowLevelAllocator>;

TEST(OrvexDefaultAllocator, CountsRequestedBytesAndHeaderEstimate) {
  DefaultHeap heap("ALLOC_DEFAULT");
  void* a = heap.Allocate(100, 16);
  void* b = heap.Allocate(1000, 16);
  const size_t tables = heap.GetBookkeepingBytes() - 2 * DefaultHeap::kBookkeepingPerBlock;
  EXPECT_GT(tables, 0u);  // the page table's own tables count as bookkeeping
  EXPECT_EQ(1100u, heap.GetUsedBytes());
  EXPECT_EQ(1100u + 2 * 19, heap.GetReservedBytes());
  EXPECT_EQ(2u, heap.GetLiveBlockCount());
  EXPECT_EQ(1100u + 2 * 19 + tables, heap.GetUsedBytesWithOverhead());
  EXPECT_EQ(100u, heap.GetPtrSize(a));
  EXPECT_EQ(a, heap.GetAllocationRoot(a));

  heap.Deallocate(b);
  EXPECT_EQ(100u, heap.GetUsedBytes());
  EXPECT_EQ(1100u, heap.GetPeakUsedBytes());
  heap.Deallocate(a);
  EXPECT_EQ(0u, heap.GetUsedBytes());
  EXPECT_EQ(0u, heap.GetReservedBytes());
  EXPECT_EQ(0u, heap.GetLiveBlockCount());
}

TEST(OrvexDefaultAllocator, HonoursEveryAlignment) {
  DefaultHeap heap("ALLOC_DEFAULT");
  for (int alignment : {4, 8, 16, 32, 64, 128, 4096}) {
    SCOPED_TRACE(alignment);
    void* block = heap.Allocate(40, alignment);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(IsAligned(block, static_cast<size_t>(alignment)));
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_EQ(40u, heap.GetPtrSize(block));
    FillPattern(block, 40, 1);
    heap.Deallocate(block);
  }
}

TEST(OrvexDefaultAllocator, ContainsOnlyTheStartsOfLiveBlocks) {
  DefaultHeap heap("ALLOC_DEFAULT");
  DefaultHeap other("ALLOC_GFX");
  void* block = heap.Allocate(64, 16);
  void* foreign = other.Allocate(64, 16);
  int local = 0;
  EXPECT_TRUE(heap.Contains(block));
  EXPECT_FALSE(heap.Contains(static_cast<char*>(block) + 16));
  EXPECT_FALSE(heap.Contains(foreign));
  EXPECT_FALSE(heap.Contains(&local));
  EXPECT_FALSE(heap.Contains(nullptr));
  heap.Deallocate(block);
  EXPECT_FALSE(heap.Contains(block));
  other.Deallocate(foreign);
  heap.Deallocate(nullptr);  // ignored
}

TEST(OrvexDefaultAllocator, TryDeallocateFreesOnlyItsOwnLiveBlocks) {
  DefaultHeap heap("ALLOC_DEFAULT");
  DefaultHeap other("ALLOC_GFX");
  void* block = heap.Allocate(64, 16);
  void* foreign = other.Allocate(64, 16);
  int local = 0;
  // Refused without a look at the memory: none of these is the start of one of the heap's blocks.
  for (void* pointer : {foreign, static_cast<void*>(&local),
                        static_cast<void*>(static_cast<char*>(block) + 16), static_cast<void*>(nullptr)})
    EXPECT_FALSE(heap.TryDeallocate(pointer));
  EXPECT_EQ(64u, heap.GetUsedBytes());
  EXPECT_EQ(1u, heap.GetLiveBlockCount());

  EXPECT_TRUE(heap.TryDeallocate(block));
  EXPECT_FALSE(heap.Contains(block));
  EXPECT_EQ(0u, heap.GetUsedBytes());
  EXPECT_EQ(0u, heap.GetReservedBytes());
  EXPECT_FALSE(heap.TryDeallocate(block));  // a repeated release is refused
  EXPECT_TRUE(other.TryDeallocate(foreign));
}

TEST(OrvexDefaultAllocator, ReallocateKeepsContentsAcrossSizesAndAlignments) {
  DefaultHeap heap("ALLOC_DEFAULT");
  void* block = heap.Reallocate(nullptr, 48, 16);
  FillPattern(block, 48, 5);
  struct Step {
    size_t size;
    int alignment;
  };
  size_t kept = 48;
  for (const Step& step : {Step{4000, 16}, Step{4000, 64}, Step{20, 32}, Step{100000, 16}}) {
    SCOPED_TRACE(step.size);
    void* moved = heap.Reallocate(block, step.size, step.alignment);
    ASSERT_NE(nullptr, moved);
    EXPECT_TRUE(IsAligned(moved, static_cast<size_t>(step.alignment)));
    kept = std::min(kept, step.size);
    EXPECT_TRUE(HasPattern(moved, kept, 5));
    EXPECT_EQ(step.size, heap.GetPtrSize(moved));
    EXPECT_EQ(step.size, heap.GetUsedBytes());
    EXPECT_TRUE(heap.Contains(moved));
    EXPECT_EQ(1u, heap.GetLiveBlockCount());
    block = moved;
  }
  heap.Deallocate(block);
}

TEST(OrvexDefaultAllocator, FailedRequestsReturnNullAndKeepTheOldBlock) {
  DefaultHeap heap("ALLOC_DEFAULT");
  EXPECT_EQ(nullptr, heap.Allocate(kImpossibleSize, 16));
  EXPECT_EQ(nullptr, heap.Allocate(SIZE_MAX - 8, 16));  // would wrap around when the header is added
  void* block = heap.Allocate(32, 16);
  FillPattern(block, 32, 7);
  EXPECT_EQ(nullptr, heap.Reallocate(block, kImpossibleSize, 16));
  EXPECT_TRUE(heap.Contains(block));
  EXPECT_TRUE(HasPattern(block, 32, 7));
  EXPECT_EQ(32u, heap.GetUsedBytes());
  EXPECT_EQ(1u, heap.GetLiveBlockCount());
  heap.Deallocate(block);
}

// Other threads go on using the heap while one resize waits for the system, and the resized block's old
// record is gone before the system may hand its address to anybody else.
TEST(OrvexDefaultAllocator, ResizingDoesNotHoldTheHeapWhileTheSystemWorks) {
  OrvexDefaultAllocator<HookedLowLevelAllocator> heap("ALLOC_DEFAULT");
  void* block = heap.Allocate(64, 16);
  FillPattern(block, 64, 5);
  bool otherThreadServed = false;
  bool oldRecordGone = false;
  HookedLowLevelAllocator::duringRealloc = [&] {
    oldRecordGone = !heap.Contains(block);
    auto served = std::async(std::launch::async, [&heap] {
      void* other = heap.Allocate(32, 16);
      heap.Deallocate(other);
    });
    otherThreadServed = served.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  };
  void* moved = heap.Reallocate(block, 100000, 16);
  HookedLowLevelAllocator::duringRealloc = nullptr;
  EXPECT_TRUE(otherThreadServed);
  EXPECT_TRUE(oldRecordGone);
  ASSERT_NE(nullptr, moved);
  EXPECT_TRUE(heap.Contains(moved));
  EXPECT_TRUE(HasPattern(moved, 64, 5));
  EXPECT_EQ(100000u, heap.GetUsedBytes());
  heap.Deallocate(moved);
}

TEST(OrvexDefaultAllocator, ServesManyThreadsAtOnce) {
  DefaultHeap heap("ALLOC_DEFAULT");
  std::atomic<bool> wrongOwner{false};
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&heap, &wrongOwner, t] {
      std::vector<void*> blocks;
      for (int round = 0; round < 2000; ++round) {
        blocks.push_back(heap.Allocate(16 + (round * 37 + t) % 240, 16));
        if (round % 3 == 2) {
          if (!heap.Contains(blocks.front())) wrongOwner = true;
          heap.Deallocate(blocks.front());
          blocks.erase(blocks.begin());
        }
      }
      for (void* block : blocks)
        heap.Deallocate(block);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_FALSE(wrongOwner);
  EXPECT_EQ(0u, heap.GetUsedBytes());
  EXPECT_EQ(0u, heap.GetLiveBlockCount());
}

}  // namespace
