#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Serialize/CachedReader.h"
#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

TEST(FileCacherRead, LastBlockHoldsOnlyTheBytesOfTheFile) {
  TempFolder folder;
  FileCacherRead cacher(folder.WriteFile("data", CountingBytes(10000)), 7168, 2);
  EXPECT_EQ(10000u, cacher.GetFileLength());
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  cacher.LockCacheBlock(1, &begin, &end);
  EXPECT_EQ(2832, end - begin);
  EXPECT_EQ(static_cast<uint8_t>(7168), begin[0]);
  cacher.UnlockCacheBlock(1);
}

TEST(FileCacherRead, LockedBlocksOutnumberTheMaximumUntilUnlocked) {
  TempFolder folder;
  FileCacherRead cacher(folder.WriteFile("data", CountingBytes(64)), 16, 1);
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  cacher.LockCacheBlock(0, &begin, &end);
  cacher.LockCacheBlock(1, &begin, &end);
  EXPECT_EQ(2u, cacher.GetCachedBlockCount());
  cacher.UnlockCacheBlock(0);
  cacher.UnlockCacheBlock(1);
  EXPECT_EQ(1u, cacher.GetCachedBlockCount());
  EXPECT_TRUE(cacher.IsBlockCached(1));

  // A full cache makes room by dropping the least recently used unlocked block.
  cacher.LockCacheBlock(3, &begin, &end);
  cacher.UnlockCacheBlock(3);
  EXPECT_FALSE(cacher.IsBlockCached(1));
  EXPECT_TRUE(cacher.IsBlockCached(3));
}

TEST(FileCacherRead, ReadFileCacheCopiesAcrossBlocksAndSkipsEmptyRequests) {
  TempFolder folder;
  FileCacherRead file(folder.WriteFile("data", CountingBytes(100)), 16, 2);
  RecordingCacher cacher(file);
  uint8_t out[40];
  ReadFileCache(cacher, out, 0, 0);
  EXPECT_EQ(0, cacher.locks);
  ReadFileCache(cacher, out, 10, sizeof(out));
  EXPECT_EQ(0, memcmp(out, CountingBytes(50).data() + 10, sizeof(out)));
  EXPECT_EQ(4, cacher.locks);
  EXPECT_EQ(cacher.locks, cacher.unlocks);
}

TEST(FileCacherRead, MissingFileIsReportedAndReadsNothing) {
  TempFolder folder;
  LogCapture log;
  const std::string path = (folder / "absent");
  FileCacherRead cacher(path, 16, 2);
  EXPECT_TRUE(log.Contains("Could not open file " + path + " for read"));
  EXPECT_EQ(0u, cacher.GetFileLength());

  CachedReader reader;
  reader.InitRead(cacher, 0, 4);
  uint32_t value = 1;
  reader.Read(value);
  EXPECT_EQ(0u, value);
  EXPECT_TRUE(reader.IsOutOfBounds());
}

TEST(FileCacherRead, DirectReadPastTheEndIsReportedAndZeroFilled) {
  TempFolder folder;
  FileCacherRead cacher(folder.WriteFile("data", CountingBytes(8)), 16, 2);
  LogCapture log;
  uint8_t out[4] = {1, 1, 1, 1};
  cacher.DirectRead(out, 6, sizeof(out));
  EXPECT_TRUE(log.Contains("m_FileSize - position < size"));
  EXPECT_EQ(Bytes({6, 7, 0, 0}), std::vector<uint8_t>(out, out + 4));
}

TEST(FileCacherRead, ObjectRangeReadsThroughTheCursor) {
  TempFolder folder;
  FileCacherRead cacher(folder.WriteFile("data", CountingBytes(10000)), 7168, 2);
  CachedReader reader;
  reader.InitRead(cacher, 7000, 400);
  std::vector<uint8_t> out(400);
  reader.Read(out.data(), out.size());
  const auto expected = CountingBytes(7400);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin() + 7000));
  EXPECT_EQ(7400u, reader.End());
}

TEST(ResourceImage, WholeImagesAreReadAndStreamedOnesKeepTheirPath) {
  TempFolder folder;
  const std::string path = folder.WriteFile("data.res", CountingBytes(32));
  ResourceImage image(path, false);
  ASSERT_EQ(32u, image.GetSize());
  EXPECT_EQ(static_cast<const void*>(image.GetData() + 8), image.GetRange(8, 24));
  EXPECT_EQ(nullptr, image.GetRange(8, 25));
  EXPECT_EQ(nullptr, image.GetRange(40, 0));

  ResourceImage streamed(path, true);
  EXPECT_EQ(path, streamed.GetPath());
  EXPECT_EQ(nullptr, streamed.GetData());
  EXPECT_EQ(nullptr, streamed.GetRange(0, 1));
}

TEST(ResourceImage, ArrayUnderTheActiveImageIsTakenFromTheImage) {
  TempFolder folder;
  ResourceImage image(folder.WriteFile("data.resS", CountingBytes(32)), false);
  ResourceImageGroup group;
  group.resourceImages[kResourceImageSlotStreamed] = &image;

  // The stream holds the element count and the byte offset in the image, then the next field.
  const auto stream = Bytes({3, 0, 0, 0, 4, 0, 0, 0, 0x2A, 0, 0, 0});
  MemoryBlocks blocks(stream, 16);
  BinaryReadTransfer transfer;
  CachedReader& reader = transfer.GetCachedReader();
  reader.InitRead(blocks.Cacher(), 0, stream.size());
  reader.SetResourceImageGroup(group);
  reader.SetActiveResourceImage(kResourceImageSlotStreamed);
  std::vector<uint16_t> pixels;
  int32_t next = 0;
  transfer.Transfer(pixels, "image data");
  transfer.Transfer(next, "next");
  EXPECT_EQ((std::vector<uint16_t>{0x0504, 0x0706, 0x0908}), pixels);
  EXPECT_EQ(42, next);
  EXPECT_FALSE(reader.HasActiveResourceImage());

  // A class that streams its data records where to find it instead.
  reader.SetActiveResourceImage(kResourceImageSlotStreamed);
  const StreamingInfo info = reader.GetStreamingInfo(4, 6);
  EXPECT_EQ(4u, info.offset);
  EXPECT_EQ(6u, info.size);
  EXPECT_EQ(image.GetPath(), info.path);
}

TEST(ResourceImage, ArrayBeyondTheImageStaysEmpty) {
  TempFolder folder;
  ResourceImage image(folder.WriteFile("data.res", CountingBytes(8)), false);
  ResourceImageGroup group;
  group.resourceImages[kResourceImageSlotDefault] = &image;
  const auto stream = Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});
  MemoryBlocks blocks(stream, 16);
  BinaryReadTransfer transfer;
  transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, stream.size());
  transfer.GetCachedReader().SetResourceImageGroup(group);
  transfer.GetCachedReader().SetActiveResourceImage(kResourceImageSlotDefault);
  std::vector<uint32_t> values;
  transfer.Transfer(values, "values");
  EXPECT_TRUE(values.empty());
}

}  // namespace
