#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Serialize/CachedReader.h"
#include "Runtime/Core/Serialize/CachedWriter.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

namespace {

TEST(MemoryCacheWriter, GrowsByBlocksAndTrimsToTheWrittenSize) {
  DynamicArray<uint8_t> data;
  MemoryCacheWriter cacher(data);
  EXPECT_EQ("MemoryStream", cacher.GetPathName());
  CachedWriter writer;
  writer.InitWrite(cacher);
  EXPECT_EQ(256u, data.size());
  for (int i = 0; i < 300; ++i)
    writer.Write(static_cast<uint8_t>(i));
  EXPECT_EQ(512u, data.size());
  EXPECT_GE(data.capacity(), 512u);
  EXPECT_EQ(1, cacher.GetLockedBlockCount());
  ASSERT_TRUE(writer.CompleteWriting());
  EXPECT_EQ(0, cacher.GetLockedBlockCount());
  EXPECT_EQ(300u, data.size());
  EXPECT_EQ(300u, data.capacity());
  EXPECT_EQ(300u, cacher.GetFileLength());
  EXPECT_EQ(43, data[299]);
}

TEST(MemoryCacheWriter, GrowthAtLeastDoublesTheCapacity) {
  DynamicArray<uint8_t> data;
  MemoryCacheWriter cacher(data);
  uint8_t* writeBegin = nullptr;
  uint8_t* writeEnd = nullptr;
  cacher.LockCacheBlock(0, &writeBegin, &writeEnd);
  cacher.UnlockCacheBlock(0);
  EXPECT_EQ(256u, data.capacity());
  cacher.LockCacheBlock(1, &writeBegin, &writeEnd);
  EXPECT_EQ(512u, data.capacity());
  EXPECT_EQ(256, writeEnd - writeBegin);
  cacher.UnlockCacheBlock(1);
  cacher.LockCacheBlock(9, &writeBegin, &writeEnd);  // a jump grows to the new size at least
  EXPECT_EQ(2560u, data.size());
  EXPECT_EQ(2560u, data.capacity());
  cacher.UnlockCacheBlock(9);
}

TEST(MemoryCacheReader, ServesBlocksOfTheArrayAndNothingPastItsEnd) {
  DynamicArray<uint8_t> data;
  for (int i = 0; i < 300; ++i)
    data.push_back(static_cast<uint8_t>(i));
  MemoryCacheReader cacher(data);
  EXPECT_EQ(300u, cacher.GetFileLength());
  EXPECT_EQ(data.data(), cacher.GetAddressOfMemory());

  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  cacher.LockCacheBlock(1, &begin, &end);
  EXPECT_EQ(44, end - begin);
  EXPECT_EQ(0, begin[0]);  // byte 256
  cacher.UnlockCacheBlock(1);
  cacher.LockCacheBlock(2, &begin, &end);
  EXPECT_EQ(nullptr, begin);
  EXPECT_EQ(nullptr, end);
  cacher.UnlockCacheBlock(2);
  EXPECT_EQ(0, cacher.GetLockedBlockCount());

  uint8_t out[8] = {};
  cacher.DirectRead(out, 296, sizeof(out));  // a stray read past the end yields zeros
  EXPECT_EQ((std::vector<uint8_t>{40, 41, 42, 43, 0, 0, 0, 0}), std::vector<uint8_t>(out, out + 8));

  CachedReader reader;
  reader.InitRead(cacher, 0, data.size());
  std::vector<uint8_t> all(300);
  reader.Read(all.data(), all.size());
  EXPECT_EQ(300u, reader.End());
  EXPECT_EQ(43, all[299]);
}

}  // namespace
