#include "Runtime/Core/Memory/Internal/TlsfHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

// A pool in ordinary memory, 16-byte aligned as the low-level allocator gives it.
class Pool {
 public:
  explicit Pool(size_t bytes) : m_Storage((bytes + 15) / 16), m_Bytes(bytes) {}
  void* Memory() { return m_Storage.data(); }
  size_t Bytes() const { return m_Bytes; }
  bool Holds(const void* pointer, size_t size) const {
    const auto* start = reinterpret_cast<const char*>(m_Storage.data());
    const auto* address = static_cast<const char*>(pointer);
    return address >= start && address + size <= start + m_Bytes;
  }

 private:
  struct alignas(16) Chunk {
    char bytes[16];
  };
  std::vector<Chunk> m_Storage;
  size_t m_Bytes;
};

struct BlockCount {
  size_t free = 0;
  size_t used = 0;
  size_t largestFree = 0;
};

BlockCount CountBlocks(const TlsfHeap& heap) {
  BlockCount count;
  heap.WalkBlocks([&](size_t size, bool used) {
    if (used) {
      ++count.used;
    } else {
      ++count.free;
      count.largestFree = std::max(count.largestFree, size);
    }
  });
  return count;
}

TEST(TlsfHeap, CreateRejectsPoolsOutOfRange) {
  const std::string expected = "tlsf_create: Pool size must be between " +
                               std::to_string(TlsfHeap::MinPoolBytes()) + " and " +
                               std::to_string(TlsfHeap::MaxPoolBytes()) + " bytes.\n";
  Pool pool(TlsfHeap::MinPoolBytes());
  LogCapture log;
  EXPECT_EQ(nullptr, TlsfHeap::Create(pool.Memory(), TlsfHeap::MinPoolBytes() - 1));
  EXPECT_EQ(expected, log.Text());
  log.Clear();
  EXPECT_EQ(nullptr, TlsfHeap::Create(pool.Memory(), TlsfHeap::MaxPoolBytes() + 1));
  EXPECT_EQ(expected, log.Text());

  log.Clear();
  TlsfHeap* smallest = TlsfHeap::Create(pool.Memory(), TlsfHeap::MinPoolBytes());
  ASSERT_NE(nullptr, smallest);
  EXPECT_TRUE(log.Empty());
  void* only = smallest->Malloc(1);
  EXPECT_NE(nullptr, only);
  EXPECT_EQ(nullptr, smallest->Malloc(1));
}

TEST(TlsfHeap, BlocksAreGranularAlignedAndInsideThePool) {
  Pool pool(size_t{64} * 1024);
  TlsfHeap* heap = TlsfHeap::Create(pool.Memory(), pool.Bytes());
  ASSERT_NE(nullptr, heap);
  for (size_t size :
       {size_t{1}, size_t{8}, size_t{24}, size_t{25}, size_t{255}, size_t{256}, size_t{1000}, size_t{4097}}) {
    SCOPED_TRACE(size);
    void* block = heap->Malloc(size);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(IsAligned(block, TlsfHeap::kGranularity));
    EXPECT_EQ(0u, TlsfHeap::BlockSize(block) % TlsfHeap::kGranularity);
    EXPECT_GE(TlsfHeap::BlockSize(block), std::max<size_t>(size, 24));
    EXPECT_TRUE(pool.Holds(block, TlsfHeap::BlockSize(block)));
  }
}

TEST(TlsfHeap, FreeingEverythingMergesBackIntoOneBlock) {
  Pool pool(size_t{512} * 1024);
  TlsfHeap* heap = TlsfHeap::Create(pool.Memory(), pool.Bytes());
  ASSERT_NE(nullptr, heap);
  const BlockCount fresh = CountBlocks(*heap);
  ASSERT_EQ(1u, fresh.free);
  ASSERT_EQ(0u, fresh.used);

  std::vector<void*> blocks;
  for (size_t i = 0; i < 200; ++i)
    blocks.push_back(heap->Malloc(16 + i * 13));
  EXPECT_EQ(200u, CountBlocks(*heap).used);
  // Free every other block first (no merges possible), then the rest (every free merges both sides).
  for (size_t i = 0; i < blocks.size(); i += 2)
    heap->Free(blocks[i]);
  EXPECT_EQ(100u, CountBlocks(*heap).used);
  for (size_t i = 1; i < blocks.size(); i += 2)
    heap->Free(blocks[i]);

  const BlockCount after = CountBlocks(*heap);
  EXPECT_EQ(1u, after.free);
  EXPECT_EQ(0u, after.used);
  EXPECT_EQ(fresh.largestFree, after.largestFree);  // the whole pool in one piece again
}

TEST(TlsfHeap, ReallocGrowsAndShrinksInPlaceWhenTheNeighbourIsFree) {
  Pool pool(size_t{64} * 1024);
  TlsfHeap* heap = TlsfHeap::Create(pool.Memory(), pool.Bytes());
  ASSERT_NE(nullptr, heap);
  void* block = heap->Malloc(100);
  FillPattern(block, 100, 3);

  EXPECT_EQ(block, heap->Realloc(block, 5000));  // the rest of the pool follows it
  EXPECT_TRUE(HasPattern(block, 100, 3));
  EXPECT_EQ(block, heap->Realloc(block, 40));
  EXPECT_TRUE(HasPattern(block, 40, 3));
  EXPECT_EQ(40u, TlsfHeap::BlockSize(block));
  EXPECT_EQ(2u, CountBlocks(*heap).free + CountBlocks(*heap).used);  // the cut tail merged with the rest

  // A used neighbour forces a move, which keeps the contents.
  void* neighbour = heap->Malloc(16);
  void* moved = heap->Realloc(block, 400);
  ASSERT_NE(nullptr, moved);
  EXPECT_NE(block, moved);
  EXPECT_TRUE(HasPattern(moved, 40, 3));
  heap->Free(neighbour);
  heap->Free(moved);
  EXPECT_EQ(1u, CountBlocks(*heap).free);
}

TEST(TlsfHeap, FailedRequestsLeaveTheHeapUntouched) {
  Pool pool(size_t{16} * 1024);
  TlsfHeap* heap = TlsfHeap::Create(pool.Memory(), pool.Bytes());
  ASSERT_NE(nullptr, heap);
  EXPECT_EQ(nullptr, heap->Malloc(pool.Bytes()));
  EXPECT_EQ(nullptr, heap->Malloc(kImpossibleSize));
  void* block = heap->Malloc(64);
  FillPattern(block, 64, 9);
  EXPECT_EQ(nullptr, heap->Realloc(block, pool.Bytes()));
  EXPECT_TRUE(HasPattern(block, 64, 9));
  EXPECT_EQ(1u, CountBlocks(*heap).used);
}

// Random traffic against a record of what should be live: blocks never overlap and keep their contents.
TEST(TlsfHeap, RandomTrafficKeepsBlocksApartAndIntact) {
  Pool pool(size_t{512} * 1024);
  TlsfHeap* heap = TlsfHeap::Create(pool.Memory(), pool.Bytes());
  ASSERT_NE(nullptr, heap);
  struct Live {
    void* block;
    size_t size;
    uint8_t seed;
  };
  std::vector<Live> live;
  std::mt19937 random(1234);
  for (int step = 0; step < 20000; ++step) {
    const unsigned action = random() % 3;
    if (action == 0 || live.empty()) {
      const size_t size = 1 + random() % (random() % 8 == 0 ? 8000 : 300);
      void* block = heap->Malloc(size);
      if (block == nullptr) continue;
      const auto seed = static_cast<uint8_t>(step);
      FillPattern(block, size, seed);
      live.push_back({block, size, seed});
    } else {
      const size_t index = random() % live.size();
      Live& entry = live[index];
      ASSERT_TRUE(HasPattern(entry.block, entry.size, entry.seed)) << "step " << step;
      if (action == 1) {
        heap->Free(entry.block);
        live[index] = live.back();
        live.pop_back();
      } else {
        const size_t size = 1 + random() % 2000;
        void* moved = heap->Realloc(entry.block, size);
        if (moved == nullptr) continue;
        ASSERT_TRUE(HasPattern(moved, std::min(size, entry.size), entry.seed)) << "step " << step;
        entry = {moved, size, static_cast<uint8_t>(step)};
        FillPattern(moved, size, entry.seed);
      }
    }
  }
  std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.block < b.block; });
  for (size_t i = 1; i < live.size(); ++i)
    ASSERT_LE(static_cast<char*>(live[i - 1].block) + live[i - 1].size, live[i].block);
  for (const Live& entry : live)
    heap->Free(entry.block);
  EXPECT_EQ(1u, CountBlocks(*heap).free);
}

}  // namespace
