// The mesh's device buffer and its skinning caches.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

namespace {

constexpr uint32_t kColorBit = 1u << kMeshChannelColor;
constexpr uint32_t kTexCoord1Bit = 1u << kMeshChannelTexCoord1;

Vector3f TransformPoint(const Matrix4x4f& matrix, const Vector3f& point) {
  Vector3f result;
  TransformPoints3x4(matrix, &point, &result, 1);
  return result;
}

}  // namespace

VBO* Mesh::GetSharedVBO(uint32_t channelMask) {
  // Without the CPU copy nothing can be uploaded again.
  if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr) return m_VBO;
  if (m_Dynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost()) m_VerticesDirty = true;
  const uint32_t wanted = channelMask != 0 ? channelMask : 1u << kMeshChannelVertex;
  if ((wanted & ~m_VBOChannels) != 0 || m_VerticesDirty || m_IndicesDirty) CreateSharedVBO(wanted);
  return m_IndexBuffer.empty() ? nullptr : m_VBO;
}

void Mesh::CreateSharedVBO(uint32_t channelMask) {
  if (m_IndexBuffer.empty()) {
    if (m_VBO != nullptr) GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    return;
  }
  if (m_VBO == nullptr) {
    m_VBO = GetGfxDevice().CreateVBO();
    if (m_VBO == nullptr) return;  // a device without buffers (headless)
    m_VBO->SetClientFlag(m_VBOClientFlag);
  }
  const uint32_t uploaded = m_VBOChannels;
  if (m_VerticesDirty || (channelMask & ~uploaded) != 0) {
    if (m_Dynamic) m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
    VertexBufferData vertices;
    GetVertexBufferData(vertices, channelMask | uploaded);
    m_VBO->UpdateVertexData(vertices);
  }
  if (m_IndicesDirty) {
    if (m_Dynamic) m_VBO->SetIndicesDynamic(true);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    m_VBO->UpdateIndexData(indices);
  }
  m_VerticesDirty = false;
  m_IndicesDirty = false;
  m_VBOChannels = channelMask | uploaded;
}

void Mesh::GetVertexBufferData(VertexBufferData& out, uint32_t channelMask) {
  EnsureColorChannel(channelMask);
  std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
  std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
  out.buffer = m_VertexData.GetDataPointer();
  out.bufferSize = m_VertexData.GetDataSize();
  out.vertexCount = m_VertexData.GetVertexCount();
  // Shaders that read the second UV set see the first one when the mesh has only that.
  const ChannelInfo& uv0 = out.channels[kMeshChannelTexCoord0];
  if (!out.channels[kMeshChannelTexCoord1].IsValid() && uv0.IsValid()) {
    out.channels[kMeshChannelTexCoord1] = uv0;
    out.streams[uv0.stream].channelMask |= kTexCoord1Bit;
  }
}

void Mesh::GetIndexBufferData(IndexBufferData& out) const {
  out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
  out.count = uint32_t(m_IndexBuffer.size() / 2);
  out.flags = 0;
  for (const SubMesh& subMesh : m_SubMeshes)
    if (subMesh.topology >= 0 && subMesh.topology < 32) out.flags |= 1u << subMesh.topology;
}

bool Mesh::CopyToVBO(uint32_t channelMask, VBO& vbo) {
  if (m_IndexBuffer.empty()) return false;
  VertexBufferData vertices;
  GetVertexBufferData(vertices, channelMask);
  vbo.UpdateVertexData(vertices);
  IndexBufferData indices;
  GetIndexBufferData(indices);
  vbo.UpdateIndexData(indices);
  return true;
}

void Mesh::EnsureColorChannel(uint32_t channelMask) {
  if (m_VertexData.GetDataPointer() == nullptr || (channelMask & kColorBit) == 0 ||
      m_VertexData.HasChannel(kMeshChannelColor))
    return;
  ResizeVerticesDefault(GetVertexCount(), GetChannelsMask() | kColorBit);
  InitChannelsToDefault(0, GetVertexCount(), kColorBit);
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  if (markNoLongerReadable) m_IsReadable = false;
  ClearSkinCaches();
  ResizeVerticesDefault(GetVertexCount(), GetChannelsMask());
  SyncColorOrder();
  if (!m_Skin.empty()) return;  // the skinned mesh renderer uploads it and needs the CPU data
  if (m_IsReadable) {
    CreateSharedVBO(GetChannelsMask());
    return;
  }
  CreateSharedVBO(GetChannelsMask() | (m_KeepVertices ? 0u : kColorBit));
  if (!m_KeepVertices && m_VBO != nullptr && !m_VBO->UsesClientVertexData()) {
    m_VertexData.FreeData();
    m_VBO->UnbufferVertexData();
  }
  // Sub-meshes keep their ranges for drawing; only the CPU indices go.
  if (!m_KeepIndices && m_VBO != nullptr && !m_VBO->UsesClientIndexData())
    std::vector<uint8_t>().swap(m_IndexBuffer);
}

// --- skinning data ----------------------------------------------------------------------------------------

const void* Mesh::GetSkinInfluence(int bonesPerVertex) {
  if (m_Skin.empty()) return nullptr;
  switch (bonesPerVertex) {
    case 4:
      return m_Skin.data();
    case 2:
      if (m_CachedSkin2.empty()) {
        m_CachedSkin2.reserve(m_Skin.size());
        for (const BoneInfluence& influence : m_Skin) {
          const float sum = influence.weight[0] + influence.weight[1];
          // Two zero weights stay zero rather than 0 / 0.
          const float scale = sum != 0.0f ? 1.0f / sum : 0.0f;
          m_CachedSkin2.push_back({{influence.weight[0] * scale, influence.weight[1] * scale},
                                   {influence.boneIndex[0], influence.boneIndex[1]}});
        }
      }
      return m_CachedSkin2.data();
    case 1:
      if (m_CachedSkin1.empty())
        for (const BoneInfluence& influence : m_Skin)
          m_CachedSkin1.push_back(influence.boneIndex[0]);
      return m_CachedSkin1.data();
    default:
      return nullptr;
  }
}

int Mesh::GetMaxBoneIndex() {
  if (m_MaxBoneIndex != -1) return m_MaxBoneIndex;
  int largest = 0;
  for (const BoneInfluence& influence : m_Skin)
    for (int32_t bone : influence.boneIndex)
      largest = std::max(largest, int(bone));
  m_MaxBoneIndex = largest;
  return largest;
}

const std::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds() {
  if (m_CachedBonesBounds.size() == m_BindPose.size()) return m_CachedBonesBounds;
  m_CachedBonesBounds.resize(m_BindPose.size());
  const uint32_t count = GetVertexCount();
  if (m_Skin.size() != count) return m_CachedBonesBounds;
  std::vector<Vector3f> lowest(count);
  GetVertices(lowest.data());
  std::vector<Vector3f> highest = lowest;
  // Blend shapes can move a vertex: each vertex is bounded by its own and its fully displaced position.
  for (const BlendShapeVertex& shape : m_Shapes.vertices) {
    if (shape.index >= count) continue;
    const Vector3f moved = lowest[shape.index] + shape.vertex;
    MinMaxAABB box;
    box.Encapsulate(lowest[shape.index]);
    box.Encapsulate(highest[shape.index]);
    box.Encapsulate(moved);
    lowest[shape.index] = box.m_Min;
    highest[shape.index] = box.m_Max;
  }
  const bool hasShapes = !m_Shapes.vertices.empty();
  for (uint32_t v = 0; v < count; ++v) {
    const BoneInfluence& influence = m_Skin[v];
    for (int k = 0; k < 4; ++k) {
      const int32_t bone = influence.boneIndex[k];
      // Stored bone indices are untrusted: outside the bind poses they name no box.
      if (!(influence.weight[k] > 0.0f) || bone < 0 || size_t(bone) >= m_BindPose.size()) continue;
      MinMaxAABB& box = m_CachedBonesBounds[size_t(bone)];
      box.Encapsulate(TransformPoint(m_BindPose[size_t(bone)], lowest[v]));
      if (hasShapes) box.Encapsulate(TransformPoint(m_BindPose[size_t(bone)], highest[v]));
    }
  }
  return m_CachedBonesBounds;
}
