#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <bit>
#include <cmath>

#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/Core/BuiltinShaderParams.h"

namespace {

constexpr int kNonUniformScaleBit = 2;
constexpr int kUniformScaleBit = 1;
constexpr uint32_t kTangentChannelBit = 1u << kMeshChannelTangent;
constexpr int kHiddenMeshHideFlags = 13;
constexpr float kScaleTolerance = 1e-5f;

bool ScaleMatricesMatch(const Matrix4x4f& a, const Matrix4x4f& b) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.m_Data[i] - b.m_Data[i]) > kScaleTolerance) return false;
  return true;
}

// Channels the buffer holds in any stream.
uint32_t ChannelsOf(const VBO& vbo) {
  uint32_t mask = 0;
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream)
    mask |= vbo.GetStream(stream).channelMask;
  return mask;
}

bool IsStrip(int topology) {
  return topology == kTopologyTriangleStrip;
}

MeshRenderer& RendererOf(const BatchInstance& entry) {
  return static_cast<MeshRenderer&>(*entry.renderer);
}

float CurrentInverseScale() {
  return GetGfxDevice().GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale).w;
}

void DrawSubMeshFromBuffer(VBO& vbo, const VertexChannelBindings& channels, const SubMesh& subMesh) {
  vbo.DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, static_cast<PrimitiveKind>(subMesh.topology),
              subMesh.firstVertex, subMesh.vertexCount);
}

// What the run walk knows of one entry.
struct EntryGeometry {
  Mesh* mesh = nullptr;
  VBO* vbo = nullptr;
  const SubMesh* subMesh = nullptr;
};

EntryGeometry GeometryOf(const BatchInstance& entry, uint32_t wanted) {
  EntryGeometry geometry;
  geometry.mesh = RendererOf(entry).GetDrawMesh();
  if (geometry.mesh == nullptr) return geometry;
  geometry.vbo = geometry.mesh->GetSharedVBO(wanted);
  geometry.subMesh = &GetSubMeshClamped(*geometry.mesh, entry.subsetIndex);
  return geometry;
}

// Draws entries [first, end) singly with the run's first renderer's overrides.
void DrawOneByOne(const BatchInstance* entries, int first, int end, const VertexChannelBindings& channels,
                  float inverseScale) {
  GfxDevice& device = GetGfxDevice();
  const BaseRenderer& firstRenderer = *entries[first].renderer;
  for (int i = first; i < end; ++i) {
    const EntryGeometry geometry = GeometryOf(entries[i], channels.sourceMask);
    if (geometry.vbo == nullptr) continue;
    if (firstRenderer.GetCustomProperties() != nullptr) ApplyCustomPropertiesToDevice(firstRenderer);
    device.SetInverseScale(inverseScale);
    device.SetWorldMatrixAndType(entries[i].matrix.m_Data, entries[i].transformType);
    DrawSubMeshFromBuffer(*geometry.vbo, channels, *geometry.subMesh);
  }
}

uint32_t IndexCountTowardLimits(const SubMesh& subMesh, bool first) {
  // A strip joined to the previous one costs three more indices; the first costs one more.
  if (!IsStrip(subMesh.topology)) return subMesh.indexCount;
  return subMesh.indexCount + (first ? 1u : 3u);
}

// Extends a static batch from entry `start`; answers its end.
int DrawStaticRun(const BatchInstance* entries, int start, int count, const VertexChannelBindings& channels,
                  const EntryGeometry& head, uint32_t available, float inverseScale) {
  const uint32_t wanted = channels.sourceMask;
  const int batchIndex = RendererOf(entries[start]).GetStaticBatchIndex();
  uint32_t indexTotal = IndexCountTowardLimits(*head.subMesh, true);
  int end = start + 1;
  for (; end < count; ++end) {
    const BatchInstance& next = entries[end];
    if (next.transformType != entries[start].transformType) break;
    if (RendererOf(next).GetStaticBatchIndex() != batchIndex) break;
    const EntryGeometry geometry = GeometryOf(next, wanted);
    if (geometry.mesh == nullptr || geometry.subMesh->topology != head.subMesh->topology) break;
    if (geometry.vbo != head.vbo || (wanted & ChannelsOf(*geometry.vbo)) != available) break;
    indexTotal += IndexCountTowardLimits(*geometry.subMesh, false);
    if (indexTotal > MeshRenderer::kMaxStaticBatchIndices) break;
  }
  IndexBufferData indices;
  head.mesh->GetIndexBufferData(indices);
  if (end - start < 2 || indices.indices == nullptr) {
    DrawOneByOne(entries, start, end, channels, inverseScale);
    return end;
  }
  GfxDevice& device = GetGfxDevice();
  device.BeginStaticBatching(channels, static_cast<PrimitiveKind>(head.subMesh->topology));
  for (int i = start; i < end; ++i) {
    const SubMesh& subMesh = *GeometryOf(entries[i], wanted).subMesh;
    device.StaticBatchMesh(subMesh.firstVertex, subMesh.vertexCount, indices,
                           static_cast<int>(subMesh.firstByte), static_cast<int>(subMesh.indexCount));
  }
  device.EndStaticBatching(*head.vbo, entries[start].matrix, entries[start].transformType,
                           static_cast<int>(ChannelsOf(*head.vbo)));
  head.mesh->SetRenderThreadFence(device.InsertCPUFence());
  return end;
}

bool MayBatchDynamically(const EntryGeometry& head, uint32_t wanted, uint32_t indexTotal) {
  if (!GetBuildSettings().enableDynamicBatching) return false;
  if (!IsDynamicBatchable(*head.mesh, wanted, head.subMesh->vertexCount)) return false;
  return indexTotal < MeshRenderer::kMaxDynamicBatchIndices && head.subMesh->topology != kTopologyLineStrip;
}

// Extends a dynamic batch from entry `start`; answers its end.
int DrawDynamicRun(const BatchInstance* entries, int start, int count, const VertexChannelBindings& channels,
                   const EntryGeometry& head, uint32_t available, float inverseScale) {
  const uint32_t wanted = channels.sourceMask;
  uint32_t indexTotal = IndexCountTowardLimits(*head.subMesh, true);
  uint32_t vertexTotal = head.subMesh->vertexCount;
  if (!MayBatchDynamically(head, wanted, indexTotal)) {
    DrawOneByOne(entries, start, start + 1, channels, inverseScale);
    return start + 1;
  }
  int end = start + 1;
  for (; end < count; ++end) {
    const BatchInstance& next = entries[end];
    if (next.transformType != entries[start].transformType) break;
    if (RendererOf(next).GetStaticBatchIndex() != 0) break;
    const EntryGeometry geometry = GeometryOf(next, wanted);
    if (geometry.mesh == nullptr || geometry.subMesh->topology != head.subMesh->topology) break;
    if (!IsDynamicBatchable(*geometry.mesh, wanted, geometry.subMesh->vertexCount)) break;
    if (vertexTotal + geometry.subMesh->vertexCount >= MeshRenderer::kMaxBatchVertices) break;
    const uint32_t indices = IndexCountTowardLimits(*geometry.subMesh, false);
    if (indexTotal + indices > MeshRenderer::kMaxDynamicBatchIndices) break;
    if (geometry.vbo == nullptr || (wanted & ChannelsOf(*geometry.vbo)) != available) break;
    vertexTotal += geometry.subMesh->vertexCount;
    indexTotal += indices;
  }
  if (vertexTotal == 0 || indexTotal == 0) return end;
  const bool tangentsForbidden =
      GetDeviceCaps().noDynamicBatchesWithTangents && (wanted & kTangentChannelBit) != 0;
  if (end - start < 2 || tangentsForbidden) {
    DrawOneByOne(entries, start, end, channels, inverseScale);
    return end;
  }
  GfxDevice& device = GetGfxDevice();
  const uint32_t fence = device.GetNextCPUFence();
  device.BeginDynamicBatching(channels, available, vertexTotal, indexTotal,
                              static_cast<PrimitiveKind>(head.subMesh->topology));
  for (int i = start; i < end; ++i) {
    const EntryGeometry geometry = GeometryOf(entries[i], wanted);
    VertexBufferData vertices;
    geometry.mesh->GetVertexBufferData(vertices, available);
    IndexBufferData indices;
    geometry.mesh->GetIndexBufferData(indices);
    geometry.mesh->SetRenderThreadFence(fence);
    device.DynamicBatchMesh(
        entries[i].matrix, vertices, geometry.subMesh->firstVertex, geometry.subMesh->vertexCount, indices,
        static_cast<int>(geometry.subMesh->firstByte), static_cast<int>(geometry.subMesh->indexCount));
  }
  uint32_t transformType = entries[end - 1].transformType;
  if ((transformType & kUniformScaleBit) != 0)
    transformType = (transformType & ~kUniformScaleBit) | kNonUniformScaleBit;
  device.SetInverseScale(1.0f);
  device.EndDynamicBatching(transformType);
  device.InsertCPUFence();
  return end;
}

}  // namespace

bool IsDynamicBatchable(const Mesh& mesh, uint32_t channels, uint32_t vertexCount) {
  return mesh.GetStreamCompression() == 0 && !mesh.GetIndexBuffer().empty() &&
         vertexCount <= MeshRenderer::kMaxDynamicBatchVertices &&
         vertexCount * static_cast<uint32_t>(std::popcount(channels)) <=
             MeshRenderer::kMaxDynamicBatchAttributes;
}

const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index) {
  static const SubMesh kEmpty;
  const uint32_t count = mesh.GetSubMeshCount();
  if (count == 0) return kEmpty;
  const uint32_t clamped = index < 0 ? 0 : std::min(static_cast<uint32_t>(index), count - 1);
  return mesh.GetSubMesh(clamped);
}

MeshRenderer::MeshRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}

MeshRenderer::~MeshRenderer() {
  m_MeshUserNode.RemoveFromList();
  FreeScaledMesh();
}

void MeshRenderer::InitializeClass() {
  using Orvex::GameObject;
  GameObject::RegisterMessageHandler(ClassID::MeshRenderer, kTransformChanged, &OnTransformChanged,
                                     kIntParameter);
  GameObject::RegisterMessageHandler(ClassID::MeshRenderer, kDidModifyMeshBounds, &OnDidModifyMeshBounds,
                                     kNoParameter);
  GameObject::RegisterMessageHandler(ClassID::MeshRenderer, kDidModifyMeshDelete, &OnDidModifyMeshDelete,
                                     ClassID::Mesh);
  GameObject::RegisterMessageHandler(ClassID::MeshRenderer, kDidModifyMesh, &OnDidModifyMesh, kNoParameter);
  SetBatchDrawFunction(kRendererMesh, &MeshRenderer::DrawRun);
}

void MeshRenderer::OnTransformChanged(Object* receiver, int, MessageData& data) {
  auto& renderer = static_cast<MeshRenderer&>(*receiver);
  if ((data.Get<int>() & kScaleChanged) != 0) renderer.m_ScaledMeshDirty = true;
  renderer.TransformChanged();
}

void MeshRenderer::OnDidModifyMeshBounds(Object* receiver, int, MessageData&) {
  static_cast<MeshRenderer&>(*receiver).TransformChanged();
}

void MeshRenderer::OnDidModifyMeshDelete(Object* receiver, int, MessageData&) {
  static_cast<MeshRenderer&>(*receiver).m_CachedMesh = nullptr;
}

void MeshRenderer::OnDidModifyMesh(Object* receiver, int, MessageData&) {
  auto& renderer = static_cast<MeshRenderer&>(*receiver);
  renderer.m_ScaledMeshDirty = true;
  renderer.m_MeshWasModified = true;
  renderer.TransformChanged();
}

void MeshRenderer::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  RefreshCachedMesh();
}

void MeshRenderer::Deactivate(int operation) {
  Super::Deactivate(operation);
  FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int slot, int subMesh) {
  Super::SetSubsetIndex(slot, subMesh);
  FreeScaledMesh();
}

int MeshRenderer::GetStaticBatchIndex() const {
  if (GetSubsetIndices().empty() || m_CachedMesh == nullptr) return 0;
  return m_CachedMesh->GetInstanceID();
}

uint32_t MeshRenderer::GetMeshSortID() const {
  return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh) {
  m_MeshReference = mesh;
  RefreshCachedMesh();
}

void MeshRenderer::RefreshCachedMesh() {
  Mesh* mesh = m_MeshReference;
  if (mesh == m_CachedMesh) return;
  // The static-batch mapping belonged to the previous mesh; a first mesh keeps what was loaded.
  if (m_CachedMesh != nullptr) ClearSubsetIndices();
  m_ScaledMeshDirty = true;
  m_MeshWasModified = true;
  m_CachedMesh = mesh;
  TransformChanged();
  m_MeshUserNode.RemoveFromList();
  if (mesh != nullptr) mesh->AddObjectUser(m_MeshUserNode);
}

Mesh* MeshRenderer::GetDrawMesh() {
  if (m_CachedMesh == nullptr) return nullptr;
  if (!m_ScaledMeshDirty || !GetSubsetIndices().empty()) {
    Mesh* scaled = m_ScaledMesh != nullptr ? m_ScaledMesh->mesh.Get() : nullptr;
    return scaled != nullptr ? scaled : m_CachedMesh;
  }
  m_ScaledMeshDirty = false;
  Matrix4x4f world;
  Matrix4x4f scale;
  float uniformScale = 1.0f;
  const int transformType = GetRenderingTransform().GetRendererMatrices(world, scale, uniformScale);
  if ((transformType & kNonUniformScaleBit) == 0 || m_CachedMesh->GetVertexCount() == 0) {
    FreeScaledMesh();
    m_MeshWasModified = false;
    return m_CachedMesh;
  }
  if (m_ScaledMesh != nullptr && !m_MeshWasModified && ScaleMatricesMatch(m_ScaledMesh->scale, scale)) {
    if (Mesh* scaled = m_ScaledMesh->mesh) return scaled;
  }
  return RebuildScaledMesh(scale);
}

Mesh* MeshRenderer::RebuildScaledMesh(const Matrix4x4f& scale) {
  Mesh* scaled = m_ScaledMesh != nullptr ? m_ScaledMesh->mesh.Get() : nullptr;
  if (scaled == nullptr) {
    scaled = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    scaled->Reset();
    scaled->AwakeFromLoad(kAwakeCreatedOrCloned);
    scaled->SetHideFlags(kHiddenMeshHideFlags);
    m_ScaledMesh = std::make_unique<ScaledMeshCopy>();
    m_ScaledMesh->mesh = scaled;
  }
  m_ScaledMesh->scale = scale;
  m_MeshWasModified = false;
  scaled->CopyTransformed(*m_CachedMesh, scale);
  return scaled;
}

void MeshRenderer::FreeScaledMesh() {
  if (m_ScaledMesh == nullptr) return;
  if (Mesh* scaled = m_ScaledMesh->mesh) Object::DestroySingleObject(scaled);
  m_ScaledMesh.reset();
  m_ScaledMeshDirty = false;
}

void MeshRenderer::UpdateLocalAABB() {
  if (m_CachedMesh == nullptr) {
    m_LocalAABB = AABB(Vector3f::zero, Vector3f::zero);
    return;
  }
  const std::vector<uint32_t>& subsets = GetSubsetIndices();
  if (subsets.empty()) {
    m_LocalAABB = m_CachedMesh->GetBounds();
    return;
  }
  if (GetMaterialCount() == 1) {
    m_LocalAABB = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
    return;
  }
  MinMaxAABB bounds;
  for (int slot = 0; slot < GetMaterialCount(); ++slot) {
    const AABB& subMeshBounds = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(slot)).localAABB;
    bounds.Encapsulate(subMeshBounds.GetMin());
    bounds.Encapsulate(subMeshBounds.GetMax());
  }
  m_LocalAABB = bounds.ToAABB();
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels) {
  Mesh* mesh = GetDrawMesh();
  if (mesh == nullptr) return;
  if (GetCustomProperties() != nullptr) ApplyCustomPropertiesToDevice(*this);
  VBO* vbo = mesh->GetSharedVBO(channels.sourceMask);
  if (vbo == nullptr) return;
  DrawSubMeshFromBuffer(*vbo, channels, GetSubMeshClamped(*mesh, subsetIndex));
}

void MeshRenderer::DrawRun(const BatchInstance* entries, int count, const VertexChannelBindings& channels) {
  if (count <= 0) return;
  const float inverseScale = CurrentInverseScale();
  if (entries[0].renderer->GetCustomProperties() != nullptr)
    ApplyCustomPropertiesToDevice(*entries[0].renderer);
  const uint32_t wanted = channels.sourceMask;
  int start = 0;
  while (start < count) {
    const EntryGeometry head = GeometryOf(entries[start], wanted);
    if (head.vbo == nullptr) {
      ++start;
      continue;
    }
    const uint32_t available = wanted & ChannelsOf(*head.vbo);
    if (RendererOf(entries[start]).GetStaticBatchIndex() != 0)
      start = DrawStaticRun(entries, start, count, channels, head, available, inverseScale);
    else
      start = DrawDynamicRun(entries, start, count, channels, head, available, inverseScale);
  }
}
