#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

// The label heaps sit on mimalloc wherever it can be loaded, except where sanitizers must see every block.
TEST(LowLevelAllocator, SitsOnMimallocWhereItIsInstalled) {
#if ORVEX_SYSTEM_ALLOCATOR || ORVEX_SANITIZE_ADDRESS || ORVEX_SANITIZE_THREAD
  EXPECT_EQ(std::string("libc"), GetSystemHeap().name);
#else
  void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (library == nullptr) library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
  EXPECT_EQ(std::string(library != nullptr ? "mimalloc" : "libc"), GetSystemHeap().name);
  if (library != nullptr) dlclose(library);
#endif
  // Either way a block of the layer is one of that heap's blocks.
  void* block = LowLevelAllocator::Malloc(40);
  ASSERT_NE(nullptr, block);
  EXPECT_GE(GetSystemHeap().usableSize(static_cast<char*>(block) - LowLevelAllocator::kHeaderBytes),
            40u + LowLevelAllocator::kHeaderBytes);
  LowLevelAllocator::Free(block);
}

TEST(LowLevelAllocator, RecordsTheRequestedSizeInFrontOfEachBlock) {
  void* block = LowLevelAllocator::Malloc(100);
  ASSERT_NE(nullptr, block);
  EXPECT_TRUE(IsAligned(block, 16));
  EXPECT_EQ(100u, LowLevelAllocator::GetSize(block));
  FillPattern(block, 100, 3);

  void* grown = LowLevelAllocator::Realloc(block, 5000);
  ASSERT_NE(nullptr, grown);
  EXPECT_TRUE(IsAligned(grown, 16));
  EXPECT_EQ(5000u, LowLevelAllocator::GetSize(grown));
  EXPECT_TRUE(HasPattern(grown, 100, 3));
  EXPECT_EQ(nullptr, LowLevelAllocator::Realloc(grown, kImpossibleSize));  // the old block stays
  EXPECT_TRUE(HasPattern(grown, 100, 3));
  LowLevelAllocator::Free(grown);
  LowLevelAllocator::Free(nullptr);
}

TEST(LowLevelAllocator, CallocZeroesAndRefusesSizesThatOverflow) {
  auto* zeroed = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 30));
  ASSERT_NE(nullptr, zeroed);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(0, zeroed[i]);
  LowLevelAllocator::Free(zeroed);

  EXPECT_EQ(nullptr, LowLevelAllocator::Calloc(SIZE_MAX / 2, 4));
  EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(SIZE_MAX - 4));  // the header would wrap the size around
  EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(kImpossibleSize));
}

}  // namespace
