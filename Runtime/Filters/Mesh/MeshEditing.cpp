// The editing operations of Mesh: attribute setters and getters, indices and sub-meshes, bounds, normals,
// clearing and transformed copies.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace {

constexpr uint32_t kVertexBit = 1u << kMeshChannelVertex;

uint32_t ChannelBit(int channel) {
  return 1u << channel;
}

uint16_t ReadIndex16(const std::vector<uint8_t>& buffer, size_t byteOffset) {
  uint16_t index;
  std::memcpy(&index, buffer.data() + byteOffset, sizeof(index));
  return index;
}

// The sub-mesh's indices that lie inside the buffer, as (first byte, count).
std::pair<size_t, size_t> SubMeshIndexRange(const SubMesh& subMesh, const std::vector<uint8_t>& buffer) {
  if (subMesh.firstByte >= buffer.size()) return {0, 0};
  const size_t available = (buffer.size() - subMesh.firstByte) / 2;
  return {subMesh.firstByte, std::min<size_t>(subMesh.indexCount, available)};
}

uint8_t UnitToByte(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  return value >= 1.0f ? 255 : uint8_t(value * 255.0f + 0.5f);
}

// Writes count elements of elementSize bytes into the channel, one per vertex.
void WriteChannel(const VertexData& data, int channel, const void* elements, size_t count,
                  size_t elementSize) {
  StrideIterator<uint8_t> destination = data.GetChannelIterator<uint8_t>(channel);
  const auto* source = static_cast<const uint8_t*>(elements);
  for (size_t i = 0; i < count; ++i, ++destination, source += elementSize)
    std::memcpy(&*destination, source, elementSize);
}

Vector3f NormalizeOrZero(const Vector3f& v, float minimumLength) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > minimumLength ? v * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

const char* UVArrayName(int set) {
  return set == 0 ? "uv" : "uv2";
}

}  // namespace

// --- vertex attributes ------------------------------------------------------------------------------------

bool Mesh::IndexBufferReferencesFrom(uint32_t vertexCount) const {
  for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
    if (ReadIndex16(m_IndexBuffer, i) >= vertexCount) return true;
  return false;
}

void Mesh::SetVertices(const Vector3f* positions, size_t count) {
  if (m_StreamCompression != 0) return;
  if (count > size_t(kMaxVertexCount)) {
    ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    return;
  }
  const uint32_t newCount = uint32_t(count);
  const uint32_t oldCount = GetVertexCount();
  if (newCount < oldCount && IndexBufferReferencesFrom(newCount)) {
    ErrorString(
        "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
        "triangles array.");
    return;
  }
  WaitOnRenderThreadUse();
  const uint32_t otherChannels = GetChannelsMask() & ~kVertexBit;
  ResizeVerticesDefault(newCount, GetChannelsMask() | kVertexBit);
  if (oldCount > 0 && newCount > oldCount && otherChannels != 0)
    InitChannelsToDefault(oldCount, newCount - oldCount, otherChannels);
  if (positions != nullptr)
    WriteChannel(m_VertexData, kMeshChannelVertex, positions, count, sizeof(Vector3f));
  SetChannelsDirty(kVertexBit, false);
  if (newCount != oldCount) RecalculateBounds();
}

void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask) {
  const auto fill = [&](int channel, auto value) {
    if ((channelMask & ChannelBit(channel)) == 0 || !m_VertexData.HasChannel(channel)) return;
    StrideIterator<decltype(value)> it = m_VertexData.GetChannelIterator<decltype(value)>(channel);
    for (uint32_t i = 0; i < first; ++i)
      ++it;
    for (uint32_t i = 0; i < count; ++i, ++it)
      *it = value;
  };
  fill(kMeshChannelVertex, Vector3f(0.0f, 0.0f, 0.0f));
  fill(kMeshChannelNormal, Vector3f(0.0f, 0.0f, 0.0f));
  fill(kMeshChannelColor, ColorRGBA32(255, 255, 255, 255));
  fill(kMeshChannelTexCoord0, Vector2f(0.0f, 0.0f));
  fill(kMeshChannelTangent, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
  if ((channelMask & ChannelBit(kMeshChannelTexCoord1)) == 0 ||
      !m_VertexData.HasChannel(kMeshChannelTexCoord1))
    return;
  StrideIterator<Vector2f> uv1 = m_VertexData.GetChannelIterator<Vector2f>(kMeshChannelTexCoord1);
  StrideIterator<Vector2f> uv0 = m_VertexData.GetChannelIterator<Vector2f>(kMeshChannelTexCoord0);
  const bool copyFirstSet = m_VertexData.HasChannel(kMeshChannelTexCoord0);
  for (uint32_t i = 0; i < first + count; ++i, ++uv1, ++uv0)
    if (i >= first) *uv1 = copyFirstSet ? *uv0 : Vector2f(0.0f, 0.0f);
}

bool Mesh::SetChannel(int channel, const char* name, const void* data, size_t count, size_t elementSize) {
  if (m_StreamCompression != 0) return false;
  WaitOnRenderThreadUse();
  const uint32_t bit = ChannelBit(channel);
  if (data == nullptr || count == 0) {
    ResizeVerticesDefault(GetVertexCount(), GetChannelsMask() & ~bit);
  } else if (count != GetVertexCount()) {
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             name)
                    .c_str());
    return false;
  } else {
    ResizeVerticesDefault(GetVertexCount(), GetChannelsMask() | bit);
    WriteChannel(m_VertexData, channel, data, count, elementSize);
  }
  SetChannelsDirty(bit, false);
  return true;
}

void Mesh::SetNormals(const Vector3f* normals, size_t count) {
  SetChannel(kMeshChannelNormal, "normals", normals, count, sizeof(Vector3f));
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count) {
  SetChannel(kMeshChannelTangent, "tangents", tangents, count, sizeof(Vector4f));
}

void Mesh::SetUV(int set, const Vector2f* uvs, size_t count) {
  if (set != 0 && set != 1) return;
  SetChannel(set == 0 ? kMeshChannelTexCoord0 : kMeshChannelTexCoord1, UVArrayName(set), uvs, count,
             sizeof(Vector2f));
}

void Mesh::SetColors32(const ColorRGBA32* colors, size_t count) {
  if (SetChannel(kMeshChannelColor, "colors", colors, count, sizeof(ColorRGBA32))) SyncColorOrder();
}

void Mesh::SetColors(const ColorRGBAf* colors, size_t count) {
  if (m_StreamCompression != 0) return;
  std::vector<ColorRGBA32> packed;
  if (colors != nullptr) {
    packed.reserve(count);
    for (size_t i = 0; i < count; ++i)
      packed.emplace_back(UnitToByte(colors[i].r), UnitToByte(colors[i].g), UnitToByte(colors[i].b),
                          UnitToByte(colors[i].a));
  }
  SetColors32(packed.empty() ? nullptr : packed.data(), packed.size());
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count) {
  WaitOnRenderThreadUse();
  ClearSkinCaches();
  if (weights == nullptr || count == 0) {
    m_Skin.clear();
  } else if (count == GetVertexCount()) {
    m_Skin.assign(weights, weights + count);
    NotifyObjectUsers(kDidModifyMesh);
  } else {
    ErrorString(
        "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
        "Mesh.vertices "
        "array.");
    return false;
  }
  UpdateVertexFormat();
  return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, size_t count) {
  m_BindPose.assign(poses, poses + (poses != nullptr ? count : 0));
}

void Mesh::GetVertices(Vector3f* out) const {
  m_VertexData.ReadChannelAsFloats(kMeshChannelVertex, reinterpret_cast<float*>(out), 3);
}

void Mesh::GetNormals(Vector3f* out) const {
  m_VertexData.ReadChannelAsFloats(kMeshChannelNormal, reinterpret_cast<float*>(out), 3);
}

void Mesh::GetTangents(Vector4f* out) const {
  m_VertexData.ReadChannelAsFloats(kMeshChannelTangent, reinterpret_cast<float*>(out), 4);
}

void Mesh::GetUV(int set, Vector2f* out) const {
  m_VertexData.ReadChannelAsFloats(set == 0 ? kMeshChannelTexCoord0 : kMeshChannelTexCoord1,
                                   reinterpret_cast<float*>(out), 2);
}

void Mesh::GetColors32(ColorRGBA32* out) const {
  const uint32_t count = GetVertexCount();
  const ChannelInfo& channel = m_VertexData.GetChannel(kMeshChannelColor);
  if (channel.dimension == 0 || channel.format != kChannelFormatColor) {
    std::fill(out, out + count, ColorRGBA32(0, 0, 0, 0));
    return;
  }
  StrideIterator<ColorRGBA32> it = m_VertexData.GetChannelIterator<ColorRGBA32>(kMeshChannelColor);
  for (uint32_t i = 0; i < count; ++i, ++it)
    out[i] = *it;
}

void Mesh::GetColors(ColorRGBAf* out) const {
  std::vector<ColorRGBA32> colors(GetVertexCount());
  GetColors32(colors.data());
  for (size_t i = 0; i < colors.size(); ++i)
    out[i] =
        ColorRGBAf(colors[i].r / 255.0f, colors[i].g / 255.0f, colors[i].b / 255.0f, colors[i].a / 255.0f);
}

// --- indices and sub-meshes -------------------------------------------------------------------------------

bool Mesh::SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology) {
  return SetIndices(indices, count, subMesh, topology, kMeshIndicesMarkCollisionDirty);
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t options) {
  WaitOnRenderThreadUse();
  const bool sizeOnly = (options & kMeshIndicesSizeOnly) != 0;
  if (indices == nullptr && count > 0 && !sizeOnly) {
    ErrorString("failed setting triangles. triangles is NULL");
    return false;
  }
  if (subMesh >= m_SubMeshes.size()) {
    ErrorString("Failed setting triangles. Submesh index is out of bounds.");
    return false;
  }
  if (topology == kTopologyTriangles && count % 3 != 0) {
    ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
    return false;
  }
  if (!sizeOnly) {
    const bool sixteenBit = (options & kMeshIndices16Bit) != 0;
    const uint32_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t index =
          sixteenBit ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
      if (index >= vertexCount) {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
      }
    }
  }
  SetIndicesInternal(indices, count, subMesh, topology, options);
  if ((options & kMeshIndicesWholeMeshRange) != 0) {
    SubMesh& target = m_SubMeshes[subMesh];
    target.firstVertex = 0;
    target.vertexCount = GetVertexCount();
    target.localAABB = m_LocalAABB;
  } else {
    UpdateSubMeshVertexRange(subMesh);
    if ((options & kMeshIndicesKeepBounds) == 0) {
      RecalculateSubMeshBounds(subMesh);
      NotifyBoundsChanged();
    }
  }
  if ((options & kMeshIndicesMarkCollisionDirty) != 0) m_CollisionData.MarkDirty();
  SetChannelsDirty(0, true);
  return true;
}

void Mesh::SetIndicesInternal(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                              uint32_t options) {
  SubMesh& target = m_SubMeshes[subMesh];
  const size_t oldEnd =
      std::min<size_t>(size_t(target.firstByte) + size_t(target.indexCount) * 2, m_IndexBuffer.size());
  const size_t newEnd = size_t(target.firstByte) + size_t(count) * 2;
  if (newEnd < oldEnd)
    m_IndexBuffer.erase(m_IndexBuffer.begin() + ptrdiff_t(newEnd), m_IndexBuffer.begin() + ptrdiff_t(oldEnd));
  else
    m_IndexBuffer.insert(m_IndexBuffer.begin() + ptrdiff_t(oldEnd), newEnd - oldEnd, uint8_t(0));
  target.indexCount = count;
  target.topology = topology;
  for (size_t s = subMesh + 1; s < m_SubMeshes.size(); ++s)
    m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + m_SubMeshes[s - 1].indexCount * 2;
  if ((options & kMeshIndicesSizeOnly) != 0) return;
  uint8_t* destination = m_IndexBuffer.data() + target.firstByte;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t index = (options & kMeshIndices16Bit) != 0
                               ? static_cast<const uint16_t*>(indices)[i]
                               : uint16_t(static_cast<const uint32_t*>(indices)[i]);
    std::memcpy(destination + size_t(i) * 2, &index, sizeof(index));
  }
}

void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh) {
  SubMesh& target = m_SubMeshes[subMesh];
  const auto [first, count] = SubMeshIndexRange(target, m_IndexBuffer);
  if (count == 0) {
    target.firstVertex = 0;
    target.vertexCount = 0;
    return;
  }
  uint32_t lowest = 0xFFFF;
  uint32_t highest = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = ReadIndex16(m_IndexBuffer, first + i * 2);
    lowest = std::min(lowest, index);
    highest = std::max(highest, index);
  }
  target.firstVertex = lowest;
  target.vertexCount = highest - lowest + 1;
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds) {
  WaitOnRenderThreadUse();
  if (count == 0) {
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
  } else if (count < m_SubMeshes.size()) {
    m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
    m_SubMeshes.resize(count);
  } else if (count > m_SubMeshes.size()) {
    SubMesh added;
    added.firstByte = uint32_t(m_IndexBuffer.size());
    m_SubMeshes.resize(count, added);
    if (recalculateBounds) RecalculateBounds();
  }
}

void Mesh::AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const {
  if (subMesh >= m_SubMeshes.size()) {
    ErrorString("Failed getting triangles. Submesh index is out of bounds.");
    return;
  }
  const SubMesh& source = m_SubMeshes[subMesh];
  const auto [first, count] = SubMeshIndexRange(source, m_IndexBuffer);
  const auto index = [&, first = first](size_t i) {
    return uint32_t(ReadIndex16(m_IndexBuffer, first + i * 2));
  };
  switch (source.topology) {
    case kTopologyTriangles:
      for (size_t i = 0; i < count; ++i)
        out.push_back(index(i));
      break;
    case kTopologyQuads:
      for (size_t q = 0; q + 4 <= count; q += 4)
        out.insert(out.end(), {index(q), index(q + 1), index(q + 2), index(q), index(q + 2), index(q + 3)});
      break;
    case kTopologyTriangleStrip:
      for (size_t j = 0; j + 2 < count; ++j) {
        const uint32_t a = index(j), b = index(j + 1), c = index(j + 2);
        if (a == b || b == c || a == c) continue;
        if ((j & 1) == 0)
          out.insert(out.end(), {a, b, c});
        else
          out.insert(out.end(), {b, a, c});
      }
      break;
    default:
      ErrorString("Failed getting triangles. Submesh topology is lines or points.");
      break;
  }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const {
  out.clear();
  for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
    AppendSubMeshTriangles(out, s);
}

void Mesh::GetSubMeshTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const {
  out.clear();
  AppendSubMeshTriangles(out, subMesh);
}

bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const {
  std::vector<uint32_t> triangles;
  GetTriangles(triangles);
  if (uint64_t(triangle) * 3 + 3 > triangles.size()) return false;
  std::copy_n(triangles.begin() + ptrdiff_t(triangle) * 3, 3, out);
  return true;
}

int Mesh::GetPrimitiveCount() const {
  int total = 0;
  for (const SubMesh& subMesh : m_SubMeshes)
    total += ::GetPrimitiveCount(subMesh.topology, subMesh.indexCount);
  return total;
}

// --- bounds, normals and whole-mesh operations ------------------------------------------------------------

void Mesh::RecalculateBounds() {
  RecalculateBoundsInternal();
  NotifyBoundsChanged();
}

void Mesh::RecalculateBoundsInternal() {
  std::vector<Vector3f> positions(GetVertexCount());
  GetVertices(positions.data());
  MinMaxAABB bounds;
  for (const Vector3f& position : positions)
    bounds.Encapsulate(position);
  for (const BlendShapeVertex& shape : m_Shapes.vertices)
    if (shape.index < positions.size()) bounds.Encapsulate(positions[shape.index] + shape.vertex);
  m_LocalAABB = positions.empty() ? MinMaxAABB().ToAABB() : bounds.ToAABB();
  for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
    RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateSubMeshBounds(uint32_t subMesh) {
  SubMesh& target = m_SubMeshes[subMesh];
  const auto [first, count] = SubMeshIndexRange(target, m_IndexBuffer);
  std::vector<Vector3f> positions(GetVertexCount());
  GetVertices(positions.data());
  MinMaxAABB bounds;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t index = ReadIndex16(m_IndexBuffer, first + i * 2);
    if (index < positions.size()) bounds.Encapsulate(positions[index]);
  }
  target.localAABB = bounds.ToAABB();
}

void Mesh::SetBounds(const AABB& bounds) {
  m_LocalAABB = bounds;
  NotifyBoundsChanged();
}

void Mesh::RecalculateNormals() {
  if (m_StreamCompression != 0) return;
  WaitOnRenderThreadUse();
  const uint32_t count = GetVertexCount();
  if (count > 0) {
    ResizeVerticesDefault(count, GetChannelsMask() | ChannelBit(kMeshChannelNormal));
    std::vector<Vector3f> positions(count);
    GetVertices(positions.data());
    std::vector<uint32_t> triangles;
    GetTriangles(triangles);
    std::vector<Vector3f> normals(count, Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t t = 0; t + 3 <= triangles.size(); t += 3) {
      const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
      if (i0 >= count || i1 >= count || i2 >= count) continue;
      const Vector3f face = Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
      normals[i0] += face;
      normals[i1] += face;
      normals[i2] += face;
    }
    for (Vector3f& normal : normals)
      normal = NormalizeOrZero(normal, 0.0f);
    WriteChannel(m_VertexData, kMeshChannelNormal, normals.data(), count, sizeof(Vector3f));
  }
  SetChannelsDirty(ChannelBit(kMeshChannelNormal), false);
}

void Mesh::Clear(bool keepVertexLayout) {
  WaitOnRenderThreadUse();
  const uint32_t channels = GetChannelsMask();
  m_SubMeshes.assign(1, SubMesh());
  m_Shapes.Clear();
  m_IndexBuffer.clear();
  if (GetVertexCount() > 0) {
    if (keepVertexLayout) {
      ResizeVerticesDefault(0, channels);
    } else {
      VertexData empty;
      m_VertexData.Swap(empty);
    }
  }
  m_Skin.clear();
  m_ColorsInDeviceOrder = false;
  ClearSkinCaches();
  SetChannelsDirty(channels, true);
}

void Mesh::Reset() {
  Super::Reset();
  Clear(false);
  m_BindPose.clear();
  m_LocalAABB = AABB(Vector3f::zero, Vector3f::zero);
}

void Mesh::UpdateVertexFormat() {
  ResizeVerticesDefault(GetVertexCount(), GetChannelsMask());
  SyncColorOrder();
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix) {
  WaitOnRenderThreadUse();
  const uint32_t count = source.GetVertexCount();
  const uint32_t channels = source.GetChannelsMask();
  m_IndexBuffer = source.m_IndexBuffer;
  m_SubMeshes = source.m_SubMeshes;
  m_Skin = source.m_Skin;
  ResizeVerticesDefault(count, channels);

  std::vector<Vector3f> vectors(count);
  source.GetVertices(vectors.data());
  TransformPoints3x4(matrix, vectors.data(), vectors.data(), int(count));
  if ((channels & kVertexBit) != 0)
    WriteChannel(m_VertexData, kMeshChannelVertex, vectors.data(), count, sizeof(Vector3f));

  Matrix3x3f normalMatrix = Matrix3x3FromMatrix4x4(matrix);
  normalMatrix.InvertTranspose();
  const auto transformDirection = [&](const Vector3f& v) {
    return NormalizeOrZero(normalMatrix.MultiplyVector3(v), 1e-5f);
  };
  if ((channels & ChannelBit(kMeshChannelNormal)) != 0) {
    source.GetNormals(vectors.data());
    for (Vector3f& normal : vectors)
      normal = transformDirection(normal);
    WriteChannel(m_VertexData, kMeshChannelNormal, vectors.data(), count, sizeof(Vector3f));
  }
  if ((channels & ChannelBit(kMeshChannelTangent)) != 0) {
    std::vector<Vector4f> tangents(count);
    source.GetTangents(tangents.data());
    for (Vector4f& tangent : tangents) {
      const Vector3f turned = transformDirection(Vector3f(tangent.x, tangent.y, tangent.z));
      tangent = Vector4f(turned.x, turned.y, turned.z, tangent.w);
    }
    WriteChannel(m_VertexData, kMeshChannelTangent, tangents.data(), count, sizeof(Vector4f));
  }
  const uint32_t copied = channels & (ChannelBit(kMeshChannelTexCoord0) | ChannelBit(kMeshChannelTexCoord1) |
                                      ChannelBit(kMeshChannelColor));
  VertexData::CopyChannels(count, copied, source.m_VertexData, m_VertexData);
  m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
  m_LocalAABB = source.m_LocalAABB;
  SetChannelsDirty(channels, true);
  ClearSkinCaches();
}
