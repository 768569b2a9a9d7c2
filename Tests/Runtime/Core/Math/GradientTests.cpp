#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// key0 and key1 opaque white, then zeros; times 0 and 65535 in both lists; two keys each; padding.
const std::vector<uint8_t> kDefaultGradientBytes = [] {
  std::vector<uint8_t> bytes(68, 0);
  for (int i = 0; i < 8; ++i)
    bytes[i] = 0xFF;             // key0, key1
  bytes[34] = bytes[35] = 0xFF;  // ctime1
  bytes[50] = bytes[51] = 0xFF;  // atime1
  bytes[64] = 2;                 // m_NumColorKeys
  bytes[65] = 2;                 // m_NumAlphaKeys
  return bytes;
}();

// Every field distinct, so a swapped or shifted field shows.
Gradient DistinctGradient() {
  Gradient gradient;
  for (int i = 0; i < Gradient::kMaxKeys; ++i) {
    gradient.SetKey(i, ColorRGBA32(uint8_t(i), uint8_t(0x10 + i), uint8_t(0x20 + i), uint8_t(0x30 + i)));
    gradient.SetColorTime(i, uint16_t(0x0100 * i + 1));
    gradient.SetAlphaTime(i, uint16_t(0x0200 * i + 2));
  }
  gradient.SetNumColorKeys(8);
  gradient.SetNumAlphaKeys(3);
  return gradient;
}

std::vector<uint8_t> DistinctGradientBytes() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 8; ++i)
    bytes.insert(bytes.end(), {uint8_t(i), uint8_t(0x10 + i), uint8_t(0x20 + i), uint8_t(0x30 + i)});
  for (int i = 0; i < 8; ++i)
    bytes.insert(bytes.end(), {uint8_t(1), uint8_t(i)});
  for (int i = 0; i < 8; ++i)
    bytes.insert(bytes.end(), {uint8_t(2), uint8_t(2 * i)});
  bytes.insert(bytes.end(), {8, 3, 0, 0});
  return bytes;
}

void ExpectSameGradient(const Gradient& expected, const Gradient& actual) {
  EXPECT_EQ(expected.GetNumColorKeys(), actual.GetNumColorKeys());
  EXPECT_EQ(expected.GetNumAlphaKeys(), actual.GetNumAlphaKeys());
  for (int i = 0; i < Gradient::kMaxKeys; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected.GetKey(i).GetPacked(), actual.GetKey(i).GetPacked());
    EXPECT_EQ(expected.GetColorTime(i), actual.GetColorTime(i));
    EXPECT_EQ(expected.GetAlphaTime(i), actual.GetAlphaTime(i));
  }
}

TEST(Gradient, WritesAndReadsTheGoldenLayout) {
  Gradient defaults;
  EXPECT_EQ(kDefaultGradientBytes, WriteToBytes(defaults));

  Gradient distinct = DistinctGradient();
  const std::vector<uint8_t> bytes = DistinctGradientBytes();
  ASSERT_EQ(68u, bytes.size());
  // The stated smallest size bounds counts of gradients; it must not exceed a real one.
  EXPECT_LE(SerializeTraits<Gradient>::kMinimumBinarySize, bytes.size());
  EXPECT_EQ(bytes, WriteToBytes(distinct));
  Gradient read;
  LogCapture log;
  EXPECT_EQ(68u, ReadFromBytes(bytes, read, 0, 8));
  EXPECT_TRUE(log.Empty()) << log.Text();
  ExpectSameGradient(distinct, read);
}

TEST(Gradient, DefaultBuildsAWhiteTableOfTwoEntries) {
  PackedGradientTable table;
  Gradient().BuildPackedTable(table);
  EXPECT_EQ(2u, table.count);
  EXPECT_EQ(0u, table.times[0]);
  EXPECT_EQ(65535u, table.times[1]);
  EXPECT_EQ(0xFFFFFFFFu, table.colors[0]);
  EXPECT_EQ(0xFFFFFFFFu, table.colors[1]);
  EXPECT_EQ(257u, table.inverseSpans[1]);
}

// Colour keys (0, 200, 10) at 0 and (255, 100, 0) at 65535; alpha keys 0 at 0, 255 at 16384, 128 at 65535.
// Shared times merge, so the table has three entries. At 16384 the colour fraction is
// (16384 * 65536 / 65535) >> 8 = 64: r = 0 + floor(255 * 64 / 256) = 63, g = 200 + floor(-25) = 175,
// b = 10 + floor(-2.5) = 7 (rounded down, not toward zero).
TEST(Gradient, PackedTableInterpolatesAtEveryMergedTime) {
  Gradient gradient;
  gradient.SetKey(0, ColorRGBA32(0, 200, 10, 0));
  gradient.SetKey(1, ColorRGBA32(255, 100, 0, 255));
  gradient.SetKey(2, ColorRGBA32(0, 0, 0, 128));
  gradient.SetNumAlphaKeys(3);
  gradient.SetAlphaTime(1, 16384);
  gradient.SetAlphaTime(2, 65535);

  PackedGradientTable table;
  gradient.BuildPackedTable(table);
  ASSERT_EQ(3u, table.count);
  const uint32_t times[] = {0, 16384, 65535};
  const uint32_t colors[] = {0x000AC800, 0xFF07AF3F, 0x800064FF};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(times[i], table.times[i]);
    EXPECT_EQ(colors[i], table.colors[i]);
  }
  EXPECT_EQ(16777216u / 16384 + 1, table.inverseSpans[1]);
  EXPECT_EQ(16777216u / 49151 + 1, table.inverseSpans[2]);
}

TEST(Gradient, KeysAtEqualTimesDoNotDivideByZero) {
  Gradient gradient;
  gradient.SetNumColorKeys(3);
  gradient.SetKey(0, ColorRGBA32(255, 0, 0, 255));
  gradient.SetKey(1, ColorRGBA32(0, 255, 0, 255));
  gradient.SetKey(2, ColorRGBA32(0, 0, 255, 255));
  gradient.SetColorTime(0, 0);
  gradient.SetColorTime(1, 0);
  gradient.SetColorTime(2, 65535);
  PackedGradientTable table;
  gradient.BuildPackedTable(table);
  ASSERT_EQ(2u, table.count);
  EXPECT_EQ(0xFF0000FFu, table.colors[0]);  // the zero-length segment at its start: key 0
  EXPECT_EQ(0xFFFF0000u, table.colors[1]);
}

TEST(Gradient, FewerThanTwoStoredKeysBecomeAConstantPair) {
  std::vector<uint8_t> bytes = DistinctGradientBytes();
  bytes[64] = 1;  // one colour key
  bytes[65] = 0;  // no alpha key
  Gradient read;
  ReadFromBytes(bytes, read);
  ASSERT_EQ(2, read.GetNumColorKeys());
  ASSERT_EQ(2, read.GetNumAlphaKeys());
  EXPECT_EQ(ColorRGBA32(0, 0x10, 0x20, 0x30), read.GetKey(0));
  EXPECT_EQ(ColorRGBA32(0, 0x10, 0x20, 0x30), read.GetKey(1));  // r, g, b and a of key 0
  EXPECT_EQ(0, read.GetColorTime(0));
  EXPECT_EQ(65535, read.GetColorTime(1));
  EXPECT_EQ(0, read.GetAlphaTime(0));
  EXPECT_EQ(65535, read.GetAlphaTime(1));
  EXPECT_EQ(ColorRGBA32(2, 0x12, 0x22, 0x32), read.GetKey(2));  // untouched
}

TEST(Gradient, StoredCountsBeyondTheArraysAreRefused) {
  std::vector<uint8_t> bytes = DistinctGradientBytes();
  bytes[64] = 9;
  bytes[65] = 255;
  // Times out of order as well, so the table search meets the worst the data can hold.
  bytes[32] = bytes[33] = 0xFF;
  Gradient read;
  LogCapture log;
  ReadFromBytes(bytes, read);
  EXPECT_TRUE(log.Contains("Gradient data holds 9 color keys, more than the 8 supported")) << log.Text();
  EXPECT_TRUE(log.Contains("Gradient data holds 255 alpha keys")) << log.Text();
  EXPECT_EQ(8, read.GetNumColorKeys());
  EXPECT_EQ(8, read.GetNumAlphaKeys());

  PackedGradientTable table;
  read.BuildPackedTable(table);
  EXPECT_GE(16u, table.count);
  for (uint32_t i = 1; i < table.count; ++i)
    EXPECT_LT(table.times[i - 1], table.times[i]);
}

TEST(Gradient, TypeTreeNamesEveryField) {
  TypeTree tree;
  TypeTreeTransfer transfer(tree, 0);
  Gradient gradient;
  transfer.Transfer(gradient, "maxGradient");
  EXPECT_EQ("GradientNEW", tree.m_Type);
  ASSERT_EQ(26u, tree.m_Children.size());
  EXPECT_EQ(66, tree.m_ByteSize);
  const TypeTree* key = FindTypeTreeNode(tree, "key7");
  ASSERT_NE(nullptr, key);
  EXPECT_EQ("ColorRGBA", key->m_Type);
  EXPECT_EQ(4, key->m_ByteSize);
  ASSERT_NE(nullptr, FindTypeTreeNode(tree, "key7.rgba"));
  EXPECT_EQ("UInt16", FindTypeTreeNode(tree, "ctime0")->m_Type);
  EXPECT_EQ("UInt16", FindTypeTreeNode(tree, "atime7")->m_Type);
  EXPECT_EQ("UInt8", FindTypeTreeNode(tree, "m_NumColorKeys")->m_Type);
  const TypeTree& last = tree.m_Children.back();
  EXPECT_EQ("m_NumAlphaKeys", last.m_Name);
  EXPECT_NE(0u, last.m_MetaFlag & kAlignAfterFlag);
}

}  // namespace
