#include <Imath/half.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace vertexdatatest {

constexpr uint32_t kPositionNormal = 0x03;
constexpr uint32_t kPositionNormalUV = 0x0B;

// A layout with every channel's own format and dimension.
VertexChannelsLayout Formats(std::initializer_list<std::pair<int, VertexChannelsLayout::Channel>> channels) {
  VertexChannelsLayout formats = kVertexFormatsFloat;
  for (const auto& [channel, format] : channels)
    formats.channels[channel] = format;
  return formats;
}

bool TailIsZero(const VertexData& data) {
  const uint8_t* tail = data.GetDataPointer() + data.GetDataSize();
  for (int i = 0; i < 16; ++i)
    if (tail[i] != 0) return false;
  return true;
}

TEST(VertexData, BuildsSkinnedLayoutWithAlignedStreams) {
  VertexData data;
  data.Resize(10, 0x2F, kStreamLayoutSkinned, kVertexFormatsFloat);
  EXPECT_EQ(data.GetChannelMask(), 0x2Fu);
  const StreamInfo& skinned = data.GetStream(0);
  EXPECT_EQ(skinned.channelMask, 0x23u);
  EXPECT_EQ(skinned.stride, 40);
  EXPECT_EQ(skinned.offset, 0u);
  EXPECT_EQ(data.GetChannel(kMeshChannelNormal).offset, 12);
  EXPECT_EQ(data.GetChannel(kMeshChannelTangent).offset, 24);
  const StreamInfo& rest = data.GetStream(1);
  EXPECT_EQ(rest.channelMask, 0x0Cu);
  EXPECT_EQ(rest.offset, 400u);
  EXPECT_EQ(rest.stride, 12);
  EXPECT_EQ(data.GetChannel(kMeshChannelTexCoord0).stream, 1);
  EXPECT_EQ(data.GetChannel(kMeshChannelTexCoord0).offset, 4);
  EXPECT_EQ(data.GetDataSize(), 520u);
  EXPECT_EQ(data.GetVertexSize(), 52u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPointer()) % 32, 0u);
  EXPECT_TRUE(TailIsZero(data));
  // Absent channels are all zero and have no data.
  EXPECT_EQ(data.GetChannel(kMeshChannelTexCoord1).dimension, 0);
  EXPECT_EQ(data.GetChannelPointer(kMeshChannelTexCoord1), nullptr);
  EXPECT_EQ(data.GetChannelEnd<Vector2f>(kMeshChannelTexCoord1).GetPointer(), nullptr);

  VertexData empty;
  empty.Resize(0, 0x2F, kStreamLayoutSkinned, kVertexFormatsFloat);
  EXPECT_EQ(empty.GetDataSize(), 0u);
  EXPECT_EQ(empty.GetStream(1).offset, 0u);
  EXPECT_TRUE(TailIsZero(empty));
}

TEST(VertexData, ResizeKeepsValuesAcrossCountsAndLayouts) {
  VertexData data;
  data.Resize(4, kPositionNormalUV, kStreamLayoutSingle, kVertexFormatsFloat);
  StrideIterator<Vector3f> positions = data.GetChannelIterator<Vector3f>(kMeshChannelVertex);
  StrideIterator<Vector2f> uvs = data.GetChannelIterator<Vector2f>(kMeshChannelTexCoord0);
  for (int i = 0; i < 4; ++i, ++positions, ++uvs) {
    *positions = Vector3f(float(i), 1.0f, 2.0f);
    *uvs = Vector2f(0.5f, float(i));
  }
  std::vector<uint8_t> before(data.GetDataPointer(), data.GetDataPointer() + data.GetDataSize());

  data.Resize(8, kPositionNormalUV, kStreamLayoutSingle, kVertexFormatsFloat);
  ASSERT_EQ(data.GetDataSize(), 8 * 32u);
  EXPECT_EQ(std::memcmp(data.GetDataPointer(), before.data(), before.size()), 0);
  for (size_t i = before.size(); i < data.GetDataSize(); ++i)
    ASSERT_EQ(data.GetDataPointer()[i], 0) << i;
  EXPECT_TRUE(TailIsZero(data));

  data.Resize(8, kPositionNormalUV, kStreamLayoutSkinned, kVertexFormatsFloat);
  EXPECT_EQ(data.GetChannel(kMeshChannelTexCoord0).stream, 1);
  EXPECT_EQ(data.GetStream(1).offset, 8 * 24u);  // stream 0's 192 bytes are already a multiple of 16
  uvs = data.GetChannelIterator<Vector2f>(kMeshChannelTexCoord0);
  positions = data.GetChannelIterator<Vector3f>(kMeshChannelVertex);
  for (int i = 0; i < 4; ++i, ++positions, ++uvs) {
    EXPECT_EQ(positions->x, float(i));
    EXPECT_EQ(uvs->y, float(i));
  }

  // Shrinking in place leaves the slack zero as well.
  data.Resize(3, kPositionNormalUV, kStreamLayoutSkinned, kVertexFormatsFloat);
  data.Resize(3, kPositionNormalUV, kStreamLayoutSkinned, kVertexFormatsFloat);
  EXPECT_TRUE(TailIsZero(data));
}

TEST(VertexData, AllHalvesWidenAsImathDoes) {
  VertexData data;
  const auto halfUV = Formats({{kMeshChannelTexCoord0, {kChannelFormatFloat16, 1}}});
  data.Resize(65536, 1u << kMeshChannelTexCoord0, kStreamLayoutSingle, halfUV);
  StrideIterator<uint16_t> halves = data.GetChannelIterator<uint16_t>(kMeshChannelTexCoord0);
  for (uint32_t bits = 0; bits < 65536; ++bits, ++halves)
    *halves = uint16_t(bits);
  data.Resize(65536, 1u << kMeshChannelTexCoord0, kStreamLayoutSingle, kVertexFormatsFloat);
  StrideIterator<Vector2f> floats = data.GetChannelIterator<Vector2f>(kMeshChannelTexCoord0);
  for (uint32_t bits = 0; bits < 65536; ++bits, ++floats) {
    Imath::half oracle;
    oracle.setBits(uint16_t(bits));
    ASSERT_EQ(std::bit_cast<uint32_t>(floats->x), std::bit_cast<uint32_t>(float(oracle))) << bits;
    ASSERT_EQ(floats->y, 0.0f);
  }
}

TEST(VertexData, ConvertsOnlyTowardsFloat) {
  struct Case {
    const char* name;
    VertexChannelsLayout::Channel from;
    std::vector<uint8_t> bytes;  // one vertex of the source channel
    VertexChannelsLayout::Channel to;
    std::vector<float> expected;
    bool refused;
  };
  const Case cases[] = {
      {"bytes",
       {kChannelFormatByte, 4},
       {0, 255, 128, 0},
       {kChannelFormatFloat, 3},
       {-1.0f, 1.0f, 128 / 255.0f * 2 - 1},
       false},
      {"half normal into three floats",
       {kChannelFormatFloat16, 4},
       {0x00, 0x3C, 0x00, 0x80, 0x00, 0x7C, 0x01, 0x00},
       {kChannelFormatFloat, 3},
       {1.0f, -0.0f, INFINITY},
       false},
      {"half uv into four floats",
       {kChannelFormatFloat16, 2},
       {0x01, 0x00, 0x00, 0xC0},
       {kChannelFormatFloat, 4},
       {std::ldexp(1.0f, -24), -2.0f, 0.0f, 0.0f},
       false},
      {"float to half",
       {kChannelFormatFloat, 2},
       {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F},
       {kChannelFormatFloat16, 2},
       {},
       true},
      {"float to byte",
       {kChannelFormatFloat, 4},
       std::vector<uint8_t>(16, 0x3F),
       {kChannelFormatByte, 4},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int channel = kMeshChannelNormal;
    VertexData data;
    data.Resize(1, 1u << channel, kStreamLayoutSingle, Formats({{channel, c.from}}));
    std::memcpy(data.GetChannelPointer(channel), c.bytes.data(), c.bytes.size());
    LogCapture log;
    data.Resize(1, 1u << channel, kStreamLayoutSingle, Formats({{channel, c.to}}));
    EXPECT_EQ(log.Contains("Unsupported conversion of vertex formats"), c.refused);
    if (c.refused) {
      for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        EXPECT_EQ(data.GetDataPointer()[i], 0);
      continue;
    }
    const auto* floats = reinterpret_cast<const float*>(data.GetChannelPointer(channel));
    for (size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_EQ(std::bit_cast<uint32_t>(floats[k]), std::bit_cast<uint32_t>(c.expected[k])) << k;
  }
}

TEST(VertexData, WritesAndReadsItsStoredForm) {
  VertexData data;
  data.Resize(3, 0x2F, kStreamLayoutSkinned, kVertexFormatsFloat);
  for (uint32_t i = 0; i < data.GetDataSize(); ++i)
    data.GetDataPointer()[i] = uint8_t(i * 7);
  const std::vector<uint8_t> bytes = meshtest::WriteValue(data);
  // 8 + 4 + 6 * 4 + 4 + 4 * 12 + 4 + data size (padded to 4).
  ASSERT_EQ(bytes.size(), 92u + ((data.GetDataSize() + 3) & ~3u));
  VertexData copy;
  meshtest::ReadValue(copy, bytes);
  EXPECT_EQ(copy.GetChannelMask(), 0x2Fu);
  EXPECT_EQ(copy.GetStream(1).offset, data.GetStream(1).offset);
  ASSERT_EQ(copy.GetDataSize(), data.GetDataSize());
  EXPECT_EQ(std::memcmp(copy.GetDataPointer(), data.GetDataPointer(), data.GetDataSize()), 0);
  EXPECT_TRUE(TailIsZero(copy));
}

// Stored streams that say nothing give one stream of Float channels for the stored channel mask; stored
// tables that do not make a layout the data can hold are refused.
TEST(VertexData, RebuildsOrRefusesStoredLayouts) {
  struct Case {
    const char* name;
    uint32_t streamMask;
    uint8_t format;
    uint8_t dimension;
    int32_t dataSize;
    bool accepted;
  };
  const Case cases[] = {
      {"streamless", 0, 0, 0, 2 * 24, true},
      {"normal as bytes", kPositionNormal, kChannelFormatByte, 4, 2 * 16, true},
      {"unknown format", kPositionNormal, 4, 3, 2 * 24, false},
      {"five components", kPositionNormal, kChannelFormatFloat, 5, 2 * 32, false},
      {"data too short", kPositionNormal, kChannelFormatFloat, 3, 2 * 24 - 1, false},
      {"unknown channel", 0x43, kChannelFormatFloat, 3, 2 * 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meshtest::ByteWriter stored;
    stored.U32(kPositionNormal).U32(2);
    stored.I32(6).Bytes({0, 0, 0, 3}).Bytes({0, 12, c.format, c.dimension});
    for (int i = 0; i < 4; ++i)
      stored.Bytes({0, 0, 0, 0});
    stored.I32(4).U32(c.streamMask).U32(0).Bytes({24, 0, 0, 0});
    for (int i = 0; i < 3; ++i)
      stored.U32(0).U32(0).U32(0);
    stored.I32(c.dataSize).Zeros(size_t(c.dataSize)).Align();
    VertexData data;
    LogCapture log;
    meshtest::ReadValue(data, stored.Data());
    EXPECT_EQ(data.GetVertexCount(), c.accepted ? 2u : 0u);
    EXPECT_EQ(data.GetChannelMask(), c.accepted ? kPositionNormal : 0u);
    EXPECT_EQ(log.Contains("Corrupt vertex data"), !c.accepted);
    if (c.name == std::string("streamless")) {
      EXPECT_TRUE(data.FormatsMatch(kVertexFormatsFloat));
    }
  }
}

}  // namespace vertexdatatest
