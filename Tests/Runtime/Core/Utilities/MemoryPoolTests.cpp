#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "Runtime/Core/Utilities/MemoryPool.h"
#include "Tests/Support/LogCapture.h"

namespace {

TEST(MemoryPool, SmallBlocksAreRaisedToHoldTheFreeListLink) {
  MemoryPool pool(false, "tiny", 2, 64);
  EXPECT_EQ(static_cast<int>(sizeof(void*)), pool.GetBlockSize());
  EXPECT_EQ(64 / static_cast<int>(sizeof(void*)), pool.GetBlocksPerBubble());
}

TEST(MemoryPool, OversizedRequestIsReportedAndRefused) {
  MemoryPool pool(false, "pool", 8, 256);
  LogCapture log;
  EXPECT_EQ(nullptr, pool.Allocate(12));
  EXPECT_TRUE(log.Contains("requested larger amount than block size! requested: 12, blocksize: 8"));
  EXPECT_EQ(0u, pool.GetBubbleCount());
  EXPECT_NE(nullptr, pool.Allocate(8));
}

TEST(MemoryPool, NewBubbleOnlyWhenTheFreeListRunsOut) {
  MemoryPool pool(false, "EventManager", 12, 4096);
  ASSERT_EQ(341, pool.GetBlocksPerBubble());
  std::set<uintptr_t> blocks;
  for (int i = 0; i < 341; ++i) {
    char* block = static_cast<char*>(pool.Allocate());
    ASSERT_NE(nullptr, block);
    std::memset(block, 0xAB, 12);  // the whole block belongs to the caller
    blocks.insert(reinterpret_cast<uintptr_t>(block));
  }
  EXPECT_EQ(1u, pool.GetBubbleCount());
  EXPECT_EQ(341u, blocks.size());
  // A fresh bubble hands out its blocks front to back, 12 bytes apart.
  EXPECT_EQ(12u * 340, *blocks.rbegin() - *blocks.begin());

  void* extra = pool.Allocate();
  EXPECT_NE(nullptr, extra);
  EXPECT_EQ(2u, pool.GetBubbleCount());
  EXPECT_EQ(0u, blocks.count(reinterpret_cast<uintptr_t>(extra)));
}

TEST(MemoryPool, FreedBlocksComeBackLastInFirstOut) {
  MemoryPool pool(false, "pool", 16, 1024);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  pool.Deallocate(a);
  pool.Deallocate(b);
  pool.Deallocate(nullptr);
  EXPECT_EQ(b, pool.Allocate());
  EXPECT_EQ(a, pool.Allocate());
  EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPool, WithoutAutomaticAllocationAnEmptyPoolRefuses) {
  MemoryPool pool(false, "pool", 16, 32);
  pool.SetAllocateAutomatically(false);
  LogCapture log;
  EXPECT_EQ(nullptr, pool.Allocate());
  EXPECT_TRUE(log.Empty());  // a refusal by choice, not an out-of-memory condition
  EXPECT_EQ(0u, pool.GetBubbleCount());

  pool.SetAllocateAutomatically(true);
  void* first = pool.Allocate();
  void* second = pool.Allocate();
  pool.SetAllocateAutomatically(false);
  EXPECT_EQ(nullptr, pool.Allocate());
  pool.Deallocate(second);
  EXPECT_EQ(second, pool.Allocate());
  EXPECT_NE(first, second);
}

TEST(MemoryPool, DeallocateAllReturnsEveryBubble) {
  MemoryPool pool(false, "pool", 32, 64);
  for (int i = 0; i < 5; ++i)
    pool.Allocate();
  EXPECT_EQ(3u, pool.GetBubbleCount());
  pool.DeallocateAll();
  EXPECT_EQ(0u, pool.GetBubbleCount());
  EXPECT_NE(nullptr, pool.Allocate());
  EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(IDAllocator, ReusesFreedIdsBeforeFreshOnes) {
  IDAllocator ids(kMemVertexData);
  EXPECT_EQ(1u, ids.Allocate());
  EXPECT_EQ(2u, ids.Allocate());
  ids.Free(1);
  EXPECT_EQ(1u, ids.Allocate());
  EXPECT_EQ(3u, ids.Allocate());

  ids.Free(2);
  ids.Free(3);
  EXPECT_EQ(3u, ids.Allocate());
  EXPECT_EQ(2u, ids.Allocate());
  EXPECT_EQ(4u, ids.Allocate());
}

TEST(IDAllocator, ManyIdsStayUniqueAndNonZero) {
  IDAllocator ids(kMemVertexData);
  std::vector<uint32_t> handedOut;
  handedOut.reserve(1000);
  for (int i = 0; i < 1000; ++i)
    handedOut.push_back(ids.Allocate());
  for (size_t i = 0; i < handedOut.size(); i += 2)
    ids.Free(handedOut[i]);
  std::set<uint32_t> live(handedOut.begin(), handedOut.end());
  for (size_t i = 0; i < handedOut.size(); i += 2)
    live.erase(handedOut[i]);
  for (int i = 0; i < 600; ++i) {
    const uint32_t id = ids.Allocate();
    EXPECT_NE(0u, id);
    EXPECT_TRUE(live.insert(id).second) << id;
  }
  EXPECT_EQ(1100u, live.size());
  EXPECT_EQ(1100u, *live.rbegin());
}

}  // namespace
