#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Serialize/CachedReader.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr const char* kCorrupted = "The file 'none' is corrupted! Remove it and launch orvex again!\n";

TEST(CachedReader, ReadsUpToTheRangeEndAndNoFurther) {
  MemoryBlocks blocks(CountingBytes(16), 8);
  LogCapture log;
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 4, 8);

  uint8_t inRange[8];
  reader.Read(inRange, sizeof(inRange));
  EXPECT_EQ(0, memcmp(inRange, CountingBytes(12).data() + 4, 8));
  EXPECT_TRUE(log.Empty());

  uint8_t past = 0xFF;
  reader.Read(past);
  EXPECT_EQ(0, past);
  EXPECT_TRUE(log.Contains(std::string(kCorrupted) + "[Position out of bounds! 13 > 12]"));
  EXPECT_TRUE(reader.IsOutOfBounds());

  // Once out of bounds, the reader stays silent and yields zeros even inside the range.
  log.Clear();
  reader.SetPosition(4);
  uint32_t later = 0xFFFFFFFF;
  reader.Read(later);
  EXPECT_EQ(0u, later);
  EXPECT_TRUE(log.Empty());
}

TEST(CachedReader, PositionBeforeTheRangeIsReported) {
  MemoryBlocks blocks(CountingBytes(16), 8);
  LogCapture log;
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 4, 8);
  reader.SetPosition(2);
  EXPECT_TRUE(log.Contains("[Position out of bounds! 2 < 4]"));
}

TEST(CachedReader, TypedReadStraddlingABlockBoundaryTakesBytesFromBothBlocks) {
  MemoryBlocks blocks(CountingBytes(32), 8);
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 0, 32);
  reader.SetPosition(6);
  uint32_t value = 0;
  reader.Read(value);
  EXPECT_EQ(0x09080706u, value);
  EXPECT_EQ(10u, reader.GetPosition());
  EXPECT_EQ(10u, reader.End());
}

TEST(CachedReader, AlignmentCountsFromTheOrigin) {
  // A serialized file may start at any byte of its source; its padding counts from its own first byte.
  MemoryBlocks blocks(CountingBytes(32), 8);
  for (size_t origin : {0u, 1u, 2u, 3u, 9u}) {
    SCOPED_TRACE(origin);
    CachedReader reader;
    reader.InitRead(blocks.Cacher(), origin, 32 - origin);
    reader.SetAlignmentOrigin(origin);
    uint8_t first = 0;
    reader.Read(first);
    reader.Align4();
    EXPECT_EQ(origin + 4, reader.GetPosition());
    reader.Align4();  // already aligned: no padding
    EXPECT_EQ(origin + 4, reader.GetPosition());
  }
}

TEST(CachedReader, LargeReadCopiesWholeBlocksDirectly) {
  MemoryBlocks blocks(CountingBytes(64), 8);
  RecordingCacher cacher(blocks.Cacher());
  CachedReader reader;
  reader.InitRead(cacher, 0, 64);
  reader.SetPosition(8);
  uint8_t out[28];
  reader.Read(out, sizeof(out));
  EXPECT_EQ(0, memcmp(out, CountingBytes(36).data() + 8, sizeof(out)));
  EXPECT_EQ(24u, cacher.directBytes);  // three blocks bypass the cache, the half block goes through it
  EXPECT_EQ(36u, reader.GetPosition());
  reader.End();
  EXPECT_EQ(cacher.locks, cacher.unlocks);
}

TEST(CachedReader, AlignAndSkipMoveTheAbsolutePosition) {
  MemoryBlocks blocks(CountingBytes(32), 8);
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 0, 32);
  reader.Align4();
  EXPECT_EQ(0u, reader.GetPosition());
  reader.Skip(5);
  reader.Align4();
  EXPECT_EQ(8u, reader.GetPosition());
  reader.Skip(13);
  uint8_t value = 0;
  reader.Read(value);
  EXPECT_EQ(21, value);
}

TEST(CachedReader, ArrayCountsMustFitTheRemainingBytes) {
  MemoryBlocks blocks(CountingBytes(32), 8);
  LogCapture log;
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 0, 16);
  reader.Skip(4);
  EXPECT_TRUE(reader.CheckArrayCount(3, 4));
  EXPECT_TRUE(reader.CheckArrayCount(0, 4));
  EXPECT_TRUE(log.Empty());
  EXPECT_FALSE(reader.CheckArrayCount(4, 4));
  EXPECT_TRUE(log.Contains("[Position out of bounds! 20 > 16]"));
  EXPECT_TRUE(reader.IsOutOfBounds());

  CachedReader negative;
  negative.InitRead(blocks.Cacher(), 0, 16);
  EXPECT_FALSE(negative.CheckArrayCount(-1, 1));
}

TEST(CachedReader, DataFillingItsLastBlockCanBeReadToTheEnd) {
  MemoryBlocks blocks(CountingBytes(16), 8);
  LogCapture log;
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 0, 16);
  reader.SetPosition(16);
  EXPECT_EQ(16u, reader.End());
  EXPECT_TRUE(log.Empty());
}

TEST(CachedReader, ResourceImageDataComesOnlyFromTheActiveImage) {
  MemoryBlocks blocks(CountingBytes(8), 8);
  LogCapture log;
  CachedReader reader;
  reader.InitRead(blocks.Cacher(), 0, 8);
  EXPECT_EQ(nullptr, reader.FetchResourceImageData(0, 1));
  EXPECT_TRUE(log.Contains("Resource image for 'none' couldn't be loaded!"));
}

}  // namespace
