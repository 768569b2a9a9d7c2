#include "Runtime/Filters/Mesh/MeshCompression.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Filters/Mesh/Mesh.h"

namespace {

struct CompressionBits {
  int positions;
  int uvs;
  int normals;
};

CompressionBits BitsForLevel(int level) {
  switch (level) {
    case 1:
      return {20, 16, 8};
    case 2:
      return {16, 10, 8};
    case 3:
      return {10, 8, 6};
    default:
      return {0, 0, 0};
  }
}

constexpr int kSkinWeightScale = 31;

uint32_t Bit(int channel) {
  return 1u << channel;
}

// Direction x and y with the sign of z: z is rebuilt from the unit length. Quantised x, y outside the unit
// circle are pulled back onto it (z = 0).
Vector3f RebuildDirection(float x, float y, bool positiveZ) {
  const float zSquared = 1.0f - x * x - y * y;
  float z = 0.0f;
  if (zSquared >= 0.0f) {
    z = std::sqrt(zSquared);
  } else {
    const float length = std::sqrt(x * x + y * y);
    x /= length;
    y /= length;
  }
  return Vector3f(x, y, positiveZ ? z : -z);
}

void CompressSkin(CompressedMesh& record, const std::vector<BoneInfluence>& skin) {
  std::vector<uint32_t> weights;
  std::vector<uint32_t> bones;
  for (const BoneInfluence& influence : skin) {
    int last = 0;
    for (int j = 3; j >= 0; --j)
      if (influence.weight[j] != 0.0f) {
        last = j;
        break;
      }
    int sum = 0;
    for (int j = 0; j < 3 && j <= last && sum <= kSkinWeightScale - 1; ++j) {
      const int q = int(influence.weight[j] * float(kSkinWeightScale));
      weights.push_back(uint32_t(q));
      bones.push_back(uint32_t(influence.boneIndex[j]));
      sum += q;
    }
    if (sum > kSkinWeightScale - 1) continue;
    if (last == 3)
      bones.push_back(uint32_t(influence.boneIndex[3]));  // its weight is what the three leave to 31
    else
      weights.back() += uint32_t(kSkinWeightScale - sum);
  }
  PackedBitVector::StoreIntegers(record.m_Weights, weights.data(), weights.size());
  PackedBitVector::StoreIntegers(record.m_BoneIndices, bones.data(), bones.size());
}

bool ExpandSkin(const CompressedMesh& record, uint32_t vertexCount, std::vector<BoneInfluence>& skin) {
  std::vector<uint32_t> weights(record.m_Weights.m_NumItems);
  std::vector<uint32_t> bones(record.m_BoneIndices.m_NumItems);
  if (!PackedBitVector::LoadIntegers(record.m_Weights, weights.data()) ||
      !PackedBitVector::LoadIntegers(record.m_BoneIndices, bones.data()))
    return false;
  skin.assign(vertexCount, BoneInfluence());
  size_t bone = 0;
  uint32_t vertex = 0;
  int slot = 0;
  int sum = 0;
  const auto nextVertex = [&] {
    ++vertex;
    slot = 0;
    sum = 0;
  };
  for (size_t w = 0; w < weights.size() && vertex < vertexCount; ++w) {
    if (bone >= bones.size()) return false;
    skin[vertex].weight[slot] = float(weights[w]) / float(kSkinWeightScale);
    skin[vertex].boneIndex[slot] = int32_t(bones[bone++]);
    sum += int(weights[w]);
    ++slot;
    if (sum >= kSkinWeightScale) {
      nextVertex();
    } else if (slot == 3) {
      if (bone >= bones.size()) return false;
      skin[vertex].weight[3] = float(kSkinWeightScale - sum) / float(kSkinWeightScale);
      skin[vertex].boneIndex[3] = int32_t(bones[bone++]);
      nextVertex();
    }
  }
  return true;
}

}  // namespace

void MeshCompressor::Compress(CompressedMesh& record, const Mesh& mesh, int level) {
  record = CompressedMesh();
  const CompressionBits bits = BitsForLevel(level);
  const uint32_t n = mesh.GetVertexCount();
  const int count = int(n);
  const uint32_t channels = mesh.GetChannelsMask();

  std::vector<Vector3f> positions(n);
  mesh.GetVertices(positions.data());
  if ((channels & Bit(kMeshChannelVertex)) != 0)
    PackedBitVector::QuantizeFloats(record.m_Vertices, reinterpret_cast<const float*>(positions.data()), 3,
                                    sizeof(Vector3f), count, bits.positions, false);

  const std::vector<uint8_t>& indexBytes = mesh.GetIndexBuffer();
  std::vector<uint16_t> indices(indexBytes.size() / 2);
  if (!indices.empty()) std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
  PackedBitVector::StoreIntegers16(record.m_Triangles, indices.data(), indices.size());

  const bool hasUV0 = (channels & Bit(kMeshChannelTexCoord0)) != 0;
  const bool hasUV1 = (channels & Bit(kMeshChannelTexCoord1)) != 0;
  if (hasUV0) {
    std::vector<Vector2f> uvs(size_t(n) * (hasUV1 ? 2 : 1));
    mesh.GetUV(0, uvs.data());
    if (hasUV1) mesh.GetUV(1, uvs.data() + n);
    PackedBitVector::QuantizeFloats(record.m_UV, reinterpret_cast<const float*>(uvs.data()), 2,
                                    sizeof(Vector2f), int(uvs.size()), bits.uvs, true);
  } else if (hasUV1) {
    ErrorString(
        "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will "
        "be "
        "dropped.");
  }

  if ((channels & Bit(kMeshChannelNormal)) != 0) {
    std::vector<Vector3f> normals(n);
    mesh.GetNormals(normals.data());
    std::vector<float> xy;
    std::vector<uint32_t> signs;
    for (const Vector3f& normal : normals) {
      xy.insert(xy.end(), {normal.x, normal.y});
      signs.push_back(normal.z > 0.0f ? 1 : 0);
    }
    PackedBitVector::QuantizeFloats(record.m_Normals, xy.data(), 2, 2 * sizeof(float), count, bits.normals,
                                    false);
    PackedBitVector::StoreIntegers(record.m_NormalSigns, signs.data(), signs.size());
  }

  if ((channels & Bit(kMeshChannelTangent)) != 0) {
    std::vector<Vector4f> tangents(n);
    mesh.GetTangents(tangents.data());
    std::vector<float> xy;
    std::vector<uint32_t> signs;
    for (const Vector4f& tangent : tangents) {
      xy.insert(xy.end(), {tangent.x, tangent.y});
      signs.insert(signs.end(), {tangent.z > 0.0f ? 1u : 0u, tangent.w > 0.0f ? 1u : 0u});
    }
    PackedBitVector::QuantizeFloats(record.m_Tangents, xy.data(), 2, 2 * sizeof(float), count, bits.normals,
                                    false);
    PackedBitVector::StoreIntegers(record.m_TangentSigns, signs.data(), signs.size());
  }

  if ((channels & Bit(kMeshChannelColor)) != 0) {
    std::vector<ColorRGBA32> colors(n);
    mesh.GetColors32(colors.data());
    std::vector<uint32_t> packed(n);
    std::memcpy(packed.data(), colors.data(), packed.size() * sizeof(uint32_t));
    PackedBitVector::StoreIntegers(record.m_Colors, packed.data(), packed.size());
  }

  const std::vector<Matrix4x4f>& poses = mesh.GetBindposes();
  if (!poses.empty())
    PackedBitVector::QuantizeFloats(record.m_BindPoses, poses[0].m_Data, 16, sizeof(Matrix4x4f),
                                    int(poses.size()), bits.positions, false);
  if (!mesh.GetBoneWeights().empty()) CompressSkin(record, mesh.GetBoneWeights());
}

namespace {

// Every vector's item count agrees with the vertex count (or is empty) and holds its data; a file that says
// otherwise would have the expansion write past the vertices.
bool RecordFitsVertexCount(const CompressedMesh& record, uint32_t n) {
  const auto fits = [](uint32_t items, std::initializer_list<uint64_t> allowed) {
    if (items == 0) return true;
    for (uint64_t a : allowed)
      if (items == a) return true;
    return false;
  };
  const uint64_t v = n;
  return record.m_Vertices.m_NumItems % 3 == 0 && fits(record.m_UV.m_NumItems, {2 * v, 4 * v}) &&
         fits(record.m_Normals.m_NumItems, {2 * v}) && fits(record.m_NormalSigns.m_NumItems, {v}) &&
         fits(record.m_Tangents.m_NumItems, {2 * v}) && fits(record.m_TangentSigns.m_NumItems, {2 * v}) &&
         fits(record.m_Colors.m_NumItems, {v}) && record.m_BindPoses.m_NumItems % 16 == 0 &&
         (record.m_Normals.m_NumItems == 0) == (record.m_NormalSigns.m_NumItems == 0) &&
         (record.m_Tangents.m_NumItems == 0) == (record.m_TangentSigns.m_NumItems == 0) &&
         n <= uint32_t(Mesh::kMaxVertexCount);
}

}  // namespace

bool MeshCompressor::Expand(const CompressedMesh& record, Mesh& mesh) {
  const uint32_t n = record.m_Vertices.m_NumItems / 3;
  std::vector<uint16_t> indices(record.m_Triangles.m_NumItems);
  if (!RecordFitsVertexCount(record, n) ||
      !PackedBitVector::LoadIntegers16(record.m_Triangles, indices.data())) {
    ErrorString(
        "Compressed mesh data is corrupt: its vectors disagree with the vertex count; the mesh stays empty");
    return false;
  }
  mesh.m_IndexBuffer.resize(indices.size() * 2);
  if (!indices.empty()) std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);

  uint32_t channels = 0;
  if (record.m_Vertices.m_NumItems != 0) channels |= Bit(kMeshChannelVertex);
  if (record.m_Normals.m_NumItems != 0) channels |= Bit(kMeshChannelNormal);
  if (record.m_Colors.m_NumItems != 0) channels |= Bit(kMeshChannelColor);
  if (record.m_UV.m_NumItems != 0) channels |= Bit(kMeshChannelTexCoord0);
  if (record.m_UV.m_NumItems == 4 * n && n != 0) channels |= Bit(kMeshChannelTexCoord1);
  if (record.m_Tangents.m_NumItems != 0) channels |= Bit(kMeshChannelTangent);

  // Bone weights decide the stream layout, so they come first.
  std::vector<BoneInfluence> skin;
  if (record.m_Weights.m_NumItems != 0 && !ExpandSkin(record, n, skin)) {
    ErrorString(
        "Compressed mesh data is corrupt: its bone weights are short of bone indices; they are dropped");
    skin.clear();
  }
  mesh.m_Skin.swap(skin);
  // Expanded values are floats, and conversions only widen: a mesh with stream compression keeps Float
  // channels after expansion.
  mesh.ResizeVertices(n, channels, mesh.GetStreamLayout(), kVertexFormatsFloat);
  VertexData& data = mesh.m_VertexData;

  const auto dequantize = [&](const PackedFloatVector& vector, int channel, int floats, int first) {
    std::vector<float> values(size_t(n) * floats);
    if (n == 0 || !PackedBitVector::DequantizeFloats(vector, values.data(), floats,
                                                     floats * int(sizeof(float)), first, int(n)))
      return;
    StrideIterator<float> it = data.GetChannelIterator<float>(channel);
    for (uint32_t i = 0; i < n; ++i, ++it)
      std::memcpy(&*it, &values[size_t(i) * floats], sizeof(float) * floats);
  };
  dequantize(record.m_Vertices, kMeshChannelVertex, 3, 0);
  if ((channels & Bit(kMeshChannelTexCoord0)) != 0) dequantize(record.m_UV, kMeshChannelTexCoord0, 2, 0);
  if ((channels & Bit(kMeshChannelTexCoord1)) != 0)
    dequantize(record.m_UV, kMeshChannelTexCoord1, 2, int(2 * n));

  if (record.m_BindPoses.m_NumItems != 0) {
    mesh.m_BindPose.resize(record.m_BindPoses.m_NumItems / 16);
    if (!PackedBitVector::DequantizeFloats(record.m_BindPoses, mesh.m_BindPose[0].m_Data, 16,
                                           sizeof(Matrix4x4f), 0, -1))
      mesh.m_BindPose.clear();
  }

  const auto expandDirections = [&](const PackedFloatVector& xyVector, const PackedIntVector& signVector,
                                    int stride, auto write) {
    std::vector<float> xy(size_t(n) * 2);
    std::vector<uint32_t> signs(signVector.m_NumItems);
    if (!PackedBitVector::DequantizeFloats(xyVector, xy.data(), 2, 2 * sizeof(float), 0, int(n)) ||
        !PackedBitVector::LoadIntegers(signVector, signs.data()))
      return;
    for (uint32_t i = 0; i < n; ++i)
      write(i, RebuildDirection(xy[2 * i], xy[2 * i + 1], signs[size_t(i) * stride] != 0), signs, stride);
  };
  if ((channels & Bit(kMeshChannelNormal)) != 0) {
    StrideIterator<Vector3f> normals = data.GetChannelIterator<Vector3f>(kMeshChannelNormal);
    expandDirections(record.m_Normals, record.m_NormalSigns, 1, [&](uint32_t, const Vector3f& v, auto&, int) {
      *normals = v;
      ++normals;
    });
  }
  if ((channels & Bit(kMeshChannelTangent)) != 0) {
    StrideIterator<Vector4f> tangents = data.GetChannelIterator<Vector4f>(kMeshChannelTangent);
    expandDirections(record.m_Tangents, record.m_TangentSigns, 2,
                     [&](uint32_t i, const Vector3f& v, const std::vector<uint32_t>& signs, int) {
                       *tangents = Vector4f(v.x, v.y, v.z, signs[size_t(i) * 2 + 1] != 0 ? 1.0f : -1.0f);
                       ++tangents;
                     });
  }
  if ((channels & Bit(kMeshChannelColor)) != 0) {
    std::vector<uint32_t> colors(n);
    if (PackedBitVector::LoadIntegers(record.m_Colors, colors.data())) {
      StrideIterator<uint32_t> it = data.GetChannelIterator<uint32_t>(kMeshChannelColor);
      for (uint32_t i = 0; i < n; ++i, ++it)
        *it = colors[i];
    }
  }
  mesh.SyncColorOrder();
  return true;
}
