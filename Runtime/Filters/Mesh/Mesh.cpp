#include "Runtime/Filters/Mesh/Mesh.h"

#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/MemoryPool.h"
#include "Runtime/Filters/Mesh/IntermediateUser.h"
#include "Runtime/Filters/Mesh/MeshCompression.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace {

// Small numbers that renderers report as their mesh sort key; main thread only.
IDAllocator& MeshIDPool() {
  static IDAllocator pool(kMemDefault);
  return pool;
}

constexpr uint32_t kMeshClassVersion = 8;
constexpr uint32_t kSerializedFieldFlags = 1;

bool DeviceHasHalfFloatVertices() {
  return GetDeviceCaps().hasHalfFloatVertex;
}

}  // namespace

int GetPrimitiveCount(int topology, uint32_t indexCount) {
  switch (topology) {
    case kTopologyTriangles:
      return int(indexCount / 3);
    case kTopologyTriangleStrip:
      return indexCount >= 2 ? int(indexCount - 2) : 0;
    case kTopologyQuads:
      return int(indexCount / 4 * 2);
    case kTopologyLines:
      return int(indexCount / 2);
    case kTopologyLineStrip:
      return indexCount >= 1 ? int(indexCount - 1) : 0;
    case kTopologyPoints:
      return int(indexCount);
    default:
      return 0;
  }
}

const char* BlendShapeData::GetChannelName(int index) const {
  return index >= 0 && size_t(index) < channels.size() ? channels[size_t(index)].name.c_str() : "";
}

int BlendShapeData::GetChannelIndex(const char* name) const {
  for (size_t i = 0; i < channels.size(); ++i)
    if (channels[i].name == name) return int(i);
  return -1;
}

int BlendShapeData::GetChannelIndexByHash(uint32_t hash) const {
  for (size_t i = 0; i < channels.size(); ++i)
    if (channels[i].nameHash == hash) return int(i);
  return -1;
}

void BlendShapeData::Clear() {
  vertices.clear();
  shapes.clear();
  channels.clear();
  fullWeights.clear();
}

Mesh::Mesh(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_SubMeshes(1) {}

Mesh::~Mesh() {
  // Objects destroyed on the main thread come here without a separate clean-up call.
  Mesh::MainThreadCleanup();
  m_ObjectUsers.Clear();
  m_IntermediateUsers.Clear();
  m_CollisionData.Cleanup();
}

bool Mesh::MainThreadCleanup() {
  if (m_CleanedUp) return true;
  m_CleanedUp = true;
  WaitOnRenderThreadUse();
  NotifyObjectUsers(kDidModifyMeshDelete);
  NotifyIntermediateUsers(true);
  m_CollisionData.Cleanup();
  if (m_VBO != nullptr) GetGfxDevice().DeleteVBO(m_VBO);
  m_VBO = nullptr;
  if (m_MeshID != 0) MeshIDPool().Free(m_MeshID);
  m_MeshID = 0;
  return true;
}

void Mesh::AwakeFromLoadThreaded() {
  m_CollisionData.AwakeFromLoadThreaded(*this, m_MeshUsageFlags);
}

void Mesh::AwakeFromLoad(int awakeMode) {
  m_CollisionData.AwakeFromLoad(awakeMode);
  UploadMeshData(!m_IsReadable);
  if (m_MeshID == 0) m_MeshID = MeshIDPool().Allocate();
}

void Mesh::WaitOnRenderThreadUse() {
  if (!m_FencePending) return;
  GetGfxDevice().WaitOnCPUFence(m_DeviceFence);
  m_FencePending = false;
}

const VertexStreamsLayout& Mesh::GetStreamLayout() const {
  return !m_Skin.empty() || !m_Shapes.channels.empty() ? kStreamLayoutSkinned : kStreamLayoutSingle;
}

const VertexChannelsLayout& Mesh::GetFormatTable() const {
  if (m_StreamCompression == 2 && DeviceHasHalfFloatVertices()) return kVertexFormatsByteNormals;
  if (m_StreamCompression == 1 && DeviceHasHalfFloatVertices()) return kVertexFormatsHalf;
  return kVertexFormatsFloat;
}

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                              const VertexChannelsLayout& formats) {
  const uint32_t oldMask = m_VertexData.GetChannelMask();
  if (vertexCount == m_VertexData.GetVertexCount() && channelMask == oldMask &&
      m_VertexData.StreamsCompatible(streams) && m_VertexData.FormatsMatch(formats))
    return 0;
  WaitOnRenderThreadUse();
  m_VertexData.Resize(vertexCount, channelMask, streams, formats);
  if (!m_Skin.empty()) m_Skin.resize(vertexCount);
  return channelMask & ~oldMask;
}

uint32_t Mesh::ResizeVerticesDefault(uint32_t vertexCount, uint32_t channelMask) {
  return ResizeVertices(vertexCount, channelMask, GetStreamLayout(), GetFormatTable());
}

// Every supported device takes colours as r, g, b, a, so the conversion keeps the bytes and only the flag
// records the order.
void Mesh::SyncColorOrder() {
  m_ColorsInDeviceOrder = false;
}

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged) {
  if (channelMask != 0) m_VerticesDirty = true;
  if (indicesChanged) m_IndicesDirty = true;
  if ((channelMask & (1u << kMeshChannelVertex)) != 0 || indicesChanged) {
    m_CollisionData.MarkDirty();
    m_CachedBonesBounds.clear();
  }
  NotifyObjectUsers(kDidModifyMesh);
}

// Handlers may destroy components or change the list: deliver to a snapshot of instance IDs and resolve
// each again before sending.
void Mesh::NotifyObjectUsers(const MessageIdentifier& message) {
  if (m_ObjectUsers.IsEmpty()) return;
  std::vector<int32_t> users;
  m_ObjectUsers.ForEach([&](Object& user) { users.push_back(user.GetInstanceID()); });
  // A handler may destroy the mesh; one already being destroyed has left the map and cannot be again.
  const int32_t self = GetInstanceID();
  const bool registered = Object::IDToPointer(self) == this;
  for (int32_t id : users) {
    auto* component = dynamic_cast<Orvex::Component*>(Object::IDToPointer(id));
    if (component == nullptr) continue;
    MessageData data = MessageData::With(static_cast<Object*>(this), ClassID::Mesh);
    Orvex::GameObject::SendMessageToComponent(*component, message, data);
    if (registered && Object::IDToPointer(self) != this) return;
  }
}

void Mesh::NotifyBoundsChanged() {
  NotifyObjectUsers(kDidModifyMeshBounds);
  NotifyIntermediateUsers(false);
}

// A one-frame renderer may leave the list when told; walk a snapshot.
void Mesh::NotifyIntermediateUsers(bool deleted) {
  std::vector<IntermediateUser*> users;
  m_IntermediateUsers.ForEach([&](IntermediateUser& user) { users.push_back(&user); });
  for (IntermediateUser* user : users)
    if (deleted)
      user->OnMeshDeleted();
    else
      user->OnMeshChanged();
}

const char* Mesh::GetBlendShapeChannelName(int index) const {
  return m_Shapes.GetChannelName(index);
}

int Mesh::GetBlendShapeChannelIndex(const char* name) const {
  return m_Shapes.GetChannelIndex(name);
}

int Mesh::GetBlendShapeChannelIndexByHash(uint32_t hash) const {
  return m_Shapes.GetChannelIndexByHash(hash);
}

uint16_t* Mesh::GetSubMeshIndexPointer(uint32_t subMesh) {
  if (m_IndexBuffer.empty() || subMesh >= m_SubMeshes.size()) return nullptr;
  const uint32_t firstByte = m_SubMeshes[subMesh].firstByte;
  if (firstByte >= m_IndexBuffer.size()) return nullptr;
  return reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + firstByte);
}

void Mesh::ClearSkinCaches() {
  m_CachedBonesBounds.clear();
  m_CachedSkin2.clear();
  m_CachedSkin1.clear();
  m_MaxBoneIndex = -1;
}

// Stored data comes from files: what would let an index, a bone weight or a blend-shape range reach outside
// the vertex data is refused here, in every build, with the rest of the mesh kept.
void Mesh::ValidateLoadedData() {
  const uint32_t vertexCount = GetVertexCount();
  bool indicesValid = true;
  for (const SubMesh& subMesh : m_SubMeshes) {
    const uint64_t end = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2;
    if ((subMesh.firstByte & 1) != 0 || end > m_IndexBuffer.size()) indicesValid = false;
  }
  for (size_t i = 0; indicesValid && i + 1 < m_IndexBuffer.size(); i += 2) {
    uint16_t index;
    std::memcpy(&index, m_IndexBuffer.data() + i, sizeof(index));
    if (index >= vertexCount) indicesValid = false;
  }
  if (!indicesValid) {
    ErrorString(
        "Mesh data is corrupt: sub-mesh ranges or indices lie outside the mesh; its indices are dropped");
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
  }
  if (!m_Skin.empty() && m_Skin.size() != vertexCount) {
    ErrorString("Mesh data is corrupt: the bone weights do not match the vertex count; they are dropped");
    m_Skin.clear();
  }
  if (!BlendShapesFit(m_Shapes, vertexCount)) {
    ErrorString(
        "Mesh data is corrupt: blend-shape ranges lie outside the mesh; the blend shapes are dropped");
    m_Shapes.Clear();
  }
}

bool BlendShapesFit(const BlendShapeData& shapes, uint32_t vertexCount) {
  for (const BlendShapeVertex& vertex : shapes.vertices)
    if (vertex.index >= vertexCount) return false;
  for (const MeshBlendShape& shape : shapes.shapes)
    if (uint64_t(shape.firstVertex) + shape.vertexCount > shapes.vertices.size()) return false;
  for (const MeshBlendShapeChannel& channel : shapes.channels)
    if (channel.frameIndex < 0 || channel.frameCount < 0 ||
        int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.shapes.size()))
      return false;
  return shapes.fullWeights.size() == shapes.shapes.size();
}

template <class TransferFunction>
void Mesh::TransferMeshData(TransferFunction& transfer, bool uncompressed) {
  if (uncompressed) {
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kSerializedFieldFlags);
    transfer.Transfer(m_Skin, "m_Skin", kSerializedFieldFlags);
    transfer.Transfer(m_VertexData, "m_VertexData", kSerializedFieldFlags);
    transfer.Align();
    CompressedMesh empty;
    transfer.Transfer(empty, "m_CompressedMesh", kSerializedFieldFlags);
    return;
  }
  std::vector<uint8_t> indices;
  std::vector<BoneInfluence> skin;
  VertexData vertices;
  transfer.Transfer(indices, "m_IndexBuffer", kSerializedFieldFlags);
  transfer.Transfer(skin, "m_Skin", kSerializedFieldFlags);
  transfer.Transfer(vertices, "m_VertexData", kSerializedFieldFlags);
  transfer.Align();
  CompressedMesh compressed;
  if constexpr (TransferFunction::IsWriting()) MeshCompressor::Compress(compressed, *this, m_MeshCompression);
  transfer.Transfer(compressed, "m_CompressedMesh", kSerializedFieldFlags);
  if constexpr (TransferFunction::IsReading()) MeshCompressor::Expand(compressed, *this);
}

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(kMeshClassVersion);
  // Files hold colours as r, g, b, a; the flag returns after the transfer.
  const bool colorsInDeviceOrder = m_ColorsInDeviceOrder;
  m_ColorsInDeviceOrder = false;
  transfer.Transfer(m_SubMeshes, "m_SubMeshes", kSerializedFieldFlags);
  transfer.Transfer(m_Shapes, "m_Shapes", kSerializedFieldFlags);
  transfer.Transfer(m_BindPose, "m_BindPose", kSerializedFieldFlags);
  transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kSerializedFieldFlags);
  transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kSerializedFieldFlags);
  transfer.Transfer(m_MeshCompression, "m_MeshCompression", kSerializedFieldFlags);
  transfer.Transfer(m_StreamCompression, "m_StreamCompression", kSerializedFieldFlags);
  transfer.Transfer(m_IsReadable, "m_IsReadable", kSerializedFieldFlags);
  transfer.Transfer(m_KeepVertices, "m_KeepVertices", kSerializedFieldFlags);
  transfer.Transfer(m_KeepIndices, "m_KeepIndices", kSerializedFieldFlags);
  transfer.Align();
  // Object-to-object copies carry the uncompressed data.
  const bool copying = (transfer.GetOptions() & kSkipComponentLinks) != 0;
  TransferMeshData(transfer, m_MeshCompression == 0 || copying);
  transfer.Transfer(m_LocalAABB, "m_LocalAABB", kSerializedFieldFlags);
  transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kSerializedFieldFlags);
  m_ColorsInDeviceOrder = TransferFunction::IsReading() ? false : colorsInDeviceOrder;
  if constexpr (TransferFunction::IsReading()) {
    ClearSkinCaches();
    ValidateLoadedData();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
  }
}

ORVEX_IMPLEMENT_TRANSFER(Mesh)
