#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Filters/Mesh/TransformVertices.h"
#include "Runtime/Filters/Mesh/VertexData.h"

namespace transformverticestest {

// Vertex data with every channel filled with distinct values.
void Fill(VertexData& data, uint32_t count, uint32_t channels, const VertexStreamsLayout& streams) {
  data.Resize(count, channels, streams, kVertexFormatsFloat);
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if (!data.HasChannel(channel)) continue;
    const ChannelInfo& info = data.GetChannel(channel);
    StrideIterator<uint8_t> it = data.GetChannelIterator<uint8_t>(channel);
    for (uint32_t v = 0; v < count; ++v, ++it) {
      for (int k = 0; k < info.dimension; ++k) {
        const float value = std::sin(float(v * 7 + k * 3 + channel)) * 2.0f;
        if (info.format == kChannelFormatColor)
          (&*it)[k] = uint8_t(v * 31 + channel);
        else
          std::memcpy(&*it + 4 * k, &value, 4);
      }
      if (info.format == kChannelFormatColor) std::memset(&*it, int(v * 31), 4);
    }
  }
}

std::vector<uint8_t> Transform(const VertexData& data, uint32_t wanted, const Matrix4x4f& matrix,
                               bool generic) {
  bool multiStream = false;
  const VertexChannelSources sources = GetVertexChannelSources(data, wanted, multiStream);
  std::vector<uint8_t> out(GetPackedVertexSize(sources) * data.GetVertexCount());
  if (generic)
    TransformVertices(sources, out.data(), matrix, int(data.GetVertexCount()));
  else
    TransformVerticesDispatch(sources, out.data(), matrix, int(data.GetVertexCount()), multiStream);
  return out;
}

Matrix4x4f Trs(const Vector3f& scale) {
  Matrix4x4f m;
  m.SetTRS(Vector3f(1, -2, 3), Quaternionf(0, 0, 0, 1), scale);
  return m;
}

TEST(TransformVertices, KernelsAndTheGenericRoutineWriteTheSameBytes) {
  const uint32_t masks[] = {0x01, 0x03, 0x07, 0x0B, 0x0F, 0x1F, 0x23, 0x2F, 0x3F, 0x09, 0x15, 0x21};
  const Vector3f scales[] = {{1, 1, 1}, {2, 2, 2}, {2, 1, 1}, {0, 0, 0}};
  VertexData data;
  Fill(data, 17, 0x3F, kStreamLayoutSingle);
  for (uint32_t mask : masks)
    for (const Vector3f& scale : scales) {
      SCOPED_TRACE(testing::Message() << "mask " << mask << " scale " << scale.x << "," << scale.y);
      EXPECT_EQ(Transform(data, mask, Trs(scale), false), Transform(data, mask, Trs(scale), true));
    }
  // A second stream takes the generic routine and gives the bytes of one stream.
  VertexData skinned;
  Fill(skinned, 17, 0x3F, kStreamLayoutSkinned);
  VertexData single;
  single.Resize(17, 0x3F, kStreamLayoutSingle, kVertexFormatsFloat);
  VertexData::CopyChannels(17, 0x3F, skinned, single);
  EXPECT_EQ(Transform(skinned, 0x3F, Trs({1, 1, 1}), false), Transform(single, 0x3F, Trs({1, 1, 1}), false));
}

TEST(TransformVertices, UniformScaleKeepsNormalLengths) {
  VertexData data;
  data.Resize(1, 0x03, kStreamLayoutSingle, kVertexFormatsFloat);
  const float vertex[6] = {1, 1, 1, 0.6f, 0.8f, 0};
  std::memcpy(data.GetDataPointer(), vertex, sizeof(vertex));
  struct Case {
    Vector3f scale;
    float normalLength;
  };
  for (const Case& c : {Case{{2, 2, 2}, 1.0f}, Case{{2, 1, 1}, std::sqrt(0.36f + 0.16f)}}) {
    const std::vector<uint8_t> out = Transform(data, 0x03, Trs(c.scale), false);
    float packed[6];
    std::memcpy(packed, out.data(), sizeof(packed));
    EXPECT_EQ(packed[0], 1 + 1 * c.scale.x);
    EXPECT_NEAR(std::sqrt(packed[3] * packed[3] + packed[4] * packed[4] + packed[5] * packed[5]),
                c.normalLength, 1e-6f);
  }
  VertexData uvOnly;
  Fill(uvOnly, 3, 0x09, kStreamLayoutSingle);
  EXPECT_EQ(Transform(uvOnly, 0x09, Trs({1, 1, 1}), false).size(), 3 * 20u);
}

}  // namespace transformverticestest
