#include "Runtime/Core/Memory/TLSAllocator.h"

#include <gtest/gtest.h>

#include <barrier>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

using ThreadTempAllocator = TLSAllocator<StackAllocator>;
constexpr char kOnlyOneInstance[] =
    "Only one instance of the TLS allocator is allowed because of TLS implementation";

// Builds stacks the way the memory manager does: the object under the "Manager" label.
StackAllocator* MakeStack(size_t blockSize) {
  void* memory = GetMemoryManager().Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
  return new (memory) StackAllocator(blockSize, "ALLOC_TEMP_THREAD");
}

class TLSAllocatorTest : public testing::Test {
 protected:
  // While the process-wide manager runs its own instance, a second one is reported; not the subject here.
  TLSAllocatorTest() {
    LogCapture quiet;
    m_Allocator.emplace("ALLOC_TEMP_THREAD", GetMemoryManager());
  }

  ThreadTempAllocator& Allocator() { return *m_Allocator; }

 private:
  std::optional<ThreadTempAllocator> m_Allocator;
};

TEST_F(TLSAllocatorTest, AThreadWithoutAStackIsServedNothing) {
  int local = 0;
  EXPECT_FALSE(Allocator().IsActiveForThread());
  EXPECT_EQ(nullptr, Allocator().Allocate(10, 16));
  EXPECT_EQ(nullptr, Allocator().Reallocate(&local, 10, 16));
  EXPECT_FALSE(Allocator().Contains(&local));
  EXPECT_FALSE(Allocator().TryDeallocate(&local));
  Allocator().ThreadCleanup();  // nothing to clean
}

TEST_F(TLSAllocatorTest, EachThreadUsesItsOwnStack) {
  constexpr int kThreads = 4;
  std::barrier<> allStarted(kThreads + 1);
  std::barrier<> checked(kThreads + 1);
  std::vector<void*> blocks(kThreads);
  std::vector<int> claimsOthers(kThreads, 0);  // not vector<bool>: threads write neighbouring entries
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Allocator().ThreadInitialize(MakeStack(size_t{4096} * (t + 1)));
      blocks[t] = Allocator().Allocate(100, 16);
      allStarted.arrive_and_wait();
      for (int other = 0; other < kThreads; ++other)
        if (other != t && Allocator().Contains(blocks[other])) claimsOthers[t] = 1;
      checked.arrive_and_wait();  // the main thread reads the sums while every stack is alive
      EXPECT_TRUE(Allocator().TryDeallocate(blocks[t]));
      Allocator().ThreadCleanup();
    });
  }
  allStarted.arrive_and_wait();
  EXPECT_EQ(4096u * (1 + 2 + 3 + 4), Allocator().GetReservedBytes());
  EXPECT_EQ(100u * kThreads, Allocator().GetUsedBytes());
  EXPECT_EQ(108u * kThreads, Allocator().GetUsedBytesWithOverhead());
  checked.arrive_and_wait();
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(0, claimsOthers[t]) << t;
  EXPECT_EQ(0u, Allocator().GetReservedBytes());
}

TEST_F(TLSAllocatorTest, ForwardsToTheThreadsStackIncludingItsOverflow) {
  Allocator().ThreadInitialize(MakeStack(4096));
  EXPECT_TRUE(Allocator().IsActiveForThread());
  StackAllocator* stack = Allocator().GetThreadStack();
  Allocator().ThreadInitialize(MakeStack(8192));  // a thread keeps its first stack...
  StackAllocator* second = Allocator().GetThreadStack();
  EXPECT_EQ(stack, second);

  void* inside = Allocator().Allocate(100, 16);
  void* overflow = Allocator().Allocate(10000, 16);
  EXPECT_TRUE(stack->IsInBlock(inside));
  EXPECT_FALSE(stack->IsInBlock(overflow));
  EXPECT_GE(Allocator().GetPtrSize(overflow), 10000u);
  void* grown = Allocator().Reallocate(inside, 200, 16);
  EXPECT_EQ(inside, grown);
  EXPECT_TRUE(Allocator().TryDeallocate(overflow));
  EXPECT_EQ(0u, stack->GetOverflowBytes());
  Allocator().Deallocate(grown);
  EXPECT_TRUE(stack->IsEmpty());
  Allocator().ThreadCleanup();
  EXPECT_FALSE(Allocator().IsActiveForThread());
}

TEST(TLSAllocator, ASecondInstanceIsReportedButKeepsItsOwnStacks) {
  LogCapture log;
  ThreadTempAllocator first("ALLOC_TEMP_THREAD", GetMemoryManager());
  log.Clear();
  ThreadTempAllocator second("ALLOC_TEMP_THREAD", GetMemoryManager());
  EXPECT_TRUE(log.Contains(kOnlyOneInstance));

  first.ThreadInitialize(MakeStack(4096));
  EXPECT_FALSE(second.IsActiveForThread());
  second.ThreadInitialize(MakeStack(4096));
  void* fromFirst = first.Allocate(10, 16);
  EXPECT_FALSE(second.Contains(fromFirst));
  EXPECT_TRUE(first.TryDeallocate(fromFirst));
  second.ThreadCleanup();
  first.ThreadCleanup();
}

}  // namespace
