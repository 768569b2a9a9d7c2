#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/CachedWriter.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"

namespace {

TEST(CachedWriter, AlignPadsWithZerosOnlyWhenUnaligned) {
  VectorCacheWriter backEnd(16);
  CachedWriter writer;
  writer.InitWrite(backEnd);
  writer.Align4();
  EXPECT_EQ(0u, writer.GetPosition());
  const uint8_t five[5] = {1, 2, 3, 4, 5};
  writer.Write(five, sizeof(five));
  writer.Align4();
  EXPECT_EQ(8u, writer.GetPosition());
  EXPECT_TRUE(writer.CompleteWriting());
  EXPECT_EQ(Bytes({1, 2, 3, 4, 5, 0, 0, 0}), backEnd.Bytes());
}

TEST(CachedWriter, WritesContinueAcrossBlocks) {
  VectorCacheWriter backEnd(8);
  CachedWriter writer;
  writer.InitWrite(backEnd);
  const auto bulk = CountingBytes(21);
  writer.Write(uint32_t(0x03020100));
  writer.Write(uint16_t(0x0504));
  writer.Write(uint32_t(0x09080706));  // straddles the first boundary
  writer.Write(bulk.data() + 10, 11);  // fills the second block exactly, then the third
  EXPECT_EQ(21u, writer.GetPosition());

  // Going back rewrites in place.
  writer.SetPosition(2);
  writer.Write(uint8_t(0xAA));
  writer.SetPosition(21);
  EXPECT_TRUE(writer.CompleteWriting());
  auto expected = bulk;
  expected[2] = 0xAA;
  EXPECT_EQ(expected, backEnd.Bytes());
  EXPECT_EQ(0, backEnd.LockedBlocks());
}

}  // namespace
