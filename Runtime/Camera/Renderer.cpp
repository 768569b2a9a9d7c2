#include "Runtime/Camera/Renderer.h"

#include <cstring>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Core/Math/CullingGeometry.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace {

constexpr uint32_t kCustomPropertiesSeed = 0x9747b28c;
// Bit of a game object's supported-messages mask set when a script implements "OnWillRenderObject".
constexpr uint32_t kWillRenderObjectMessageBit = 16;
constexpr int kHiddenRootHideFlags = 13;

IntrusiveList<Renderer>* g_PendingRenderers = nullptr;
// The identity transform that statically batched renderers without a root of their own are drawn with.
PPtr<Transform> g_HiddenStaticBatchRoot;

IntrusiveList<Renderer>& PendingRenderers() {
  if (g_PendingRenderers == nullptr) g_PendingRenderers = new IntrusiveList<Renderer>();
  return *g_PendingRenderers;
}

}  // namespace

Renderer::Renderer(RendererType type, MemLabel label, ObjectCreationMode)
    : Component(label), BaseRenderer(type) {}

Renderer::~Renderer() {
  m_CustomProperties = nullptr;
  m_CustomPropertyBlock.reset();
  if (m_LODGroup != nullptr) m_LODGroup->RemoveFromCachedRenderers(*this);
}

void Renderer::InitializeClass() {
  InitializeSceneManager();
  Orvex::GameObject::RegisterMessageHandler(ClassID::Renderer, kTransformChanged, &OnTransformChangedHandler,
                                            kIntParameter);
  Orvex::GameObject::RegisterMessageHandler(ClassID::Renderer, kLayersChanged, &OnLayersChangedHandler,
                                            kNoParameter);
}

void Renderer::PostInitializeClass() {
  Orvex::GameObject& root = CreateGameObjectWithHideFlags("", 1, kHiddenRootHideFlags, {"Transform"});
  g_HiddenStaticBatchRoot = root.GetTransform();
}

void Renderer::CleanupClass() {
  g_HiddenStaticBatchRoot = PPtr<Transform>();
  if (g_PendingRenderers != nullptr) g_PendingRenderers->Clear();
  CleanupSceneManager();
}

void Renderer::OnTransformChangedHandler(Object* receiver, int, MessageData&) {
  static_cast<Renderer*>(receiver)->TransformChanged();
}

void Renderer::OnLayersChangedHandler(Object* receiver, int, MessageData&) {
  static_cast<Renderer*>(receiver)->UpdateSceneLayer();
}

void Renderer::SetDefaults() {
  Super::SetDefaults();
  m_Materials.assign(1, PPtr<Material>());
}

void Renderer::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  if ((awakeMode & kAwakeFromFile) == 0) SetVisible(m_Visible);
  Orvex::GameObject* gameObject = GetGameObject();
  SetInGlobalRendererList(gameObject != nullptr && gameObject->IsActive());
  RebuildSortingKey();
}

void Renderer::CheckConsistency() {
  Super::CheckConsistency();
  RepairSubsetIndices();
}

void Renderer::Deactivate(int operation) {
  Super::Deactivate(operation);
  RemoveFromScene();
  m_PendingNode.RemoveFromList();
}

void Renderer::SupportedMessagesDidChange(int mask) {
  Super::SupportedMessagesDidChange(mask);
  UpdateSceneWillRender();
}

// Scene membership -----------------------------------------------------------------------------------------

bool Renderer::ShouldBeInScene() const {
  if (!m_Enabled || !m_Visible) return false;
  const Orvex::GameObject* gameObject = GetGameObject();
  return gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible) {
  m_Visible = visible;
  const bool shouldBeInScene = ShouldBeInScene();
  if (shouldBeInScene == IsInScene()) return;
  if (shouldBeInScene) {
    SetInGlobalRendererList(true);
    return;
  }
  RemoveFromScene();
  m_PendingNode.RemoveFromList();
  InvokeEvent(kBecameInvisibleEvent);
}

void Renderer::RemoveFromScene() {
  if (!IsInScene()) return;
  const bool wasVisible = m_IsVisibleInScene;
  GetSceneManager().RemoveRenderer(m_SceneHandle);
  m_SceneHandle = kInvalidSceneHandle;
  if (wasVisible) RendererBecameInvisible();
}

void Renderer::UpdateRenderer() {
  if (!ShouldBeInScene()) {
    RemoveFromScene();
    return;
  }
  if (!IsInScene()) m_SceneHandle = GetSceneManager().AddRenderer(*this);
  UpdateSceneNode();
}

void Renderer::SetInGlobalRendererList(bool inList) {
  if (inList == m_PendingNode.IsInList()) return;
  if (inList)
    PendingRenderers().PushFront(m_PendingNode);
  else
    m_PendingNode.RemoveFromList();
}

void Renderer::FlushPendingRenderers() {
  IntrusiveList<Renderer>& pending = PendingRenderers();
  while (!pending.IsEmpty()) {
    ListNode<Renderer>& node = pending.Front();
    node.RemoveFromList();
    node.GetData()->UpdateRenderer();
  }
}

// Scene node -----------------------------------------------------------------------------------------------

void Renderer::UpdateSceneNode() {
  if (!IsInScene()) return;
  SceneManager& scene = GetSceneManager();
  scene.SetBounds(m_SceneHandle, GetWorldAABB());
  UpdateSceneWillRender();
  UpdateSceneLayer();
  UpdateSceneLODInfo();
}

void Renderer::UpdateSceneWillRender() {
  if (!IsInScene()) return;
  const Orvex::GameObject* gameObject = GetGameObject();
  const uint32_t messages = gameObject != nullptr ? gameObject->GetSupportedMessages() : 0;
  GetSceneManager().GetNode(m_SceneHandle).willRender = (messages & kWillRenderObjectMessageBit) != 0 ? 1 : 0;
}

void Renderer::UpdateSceneLayer() {
  if (!IsInScene()) return;
  GetSceneManager().GetNode(m_SceneHandle).layer = GetLayer();
}

void Renderer::UpdateSceneLODInfo() {
  if (!IsInScene()) return;
  SceneNode& node = GetSceneManager().GetNode(m_SceneHandle);
  node.lodGroupIndex = 0;
  node.lodMask = 0;
  if (m_LODGroup != nullptr) m_LODGroup->GetLODGroupIndexAndMask(*this, node.lodGroupIndex, node.lodMask);
}

int Renderer::GetLayer() const {
  const Orvex::GameObject* gameObject = GetGameObject();
  return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

void Renderer::BoundsChanged() {
  m_BoundsDirty = true;
  if (IsInScene()) GetSceneManager().MarkBoundsDirty(m_SceneHandle);
}

void Renderer::TransformChanged() {
  m_TransformDirty = true;
  BoundsChanged();
}

// Visibility -----------------------------------------------------------------------------------------------

void Renderer::RendererBecameVisible() {
  BaseRenderer::RendererBecameVisible();
  InvokeEvent(kBecameVisibleEvent);
  MessageData data;
  SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible() {
  BaseRenderer::RendererBecameInvisible();
  MessageData data;
  SendMessageAny(kBecameInvisible, data);
  InvokeEvent(kBecameInvisibleEvent);
}

// Transform information ------------------------------------------------------------------------------------

Transform& Renderer::GetRenderingTransform() const {
  if (!m_SubsetIndices.empty()) {
    if (Transform* root = m_StaticBatchRoot) return *root;
    if (Transform* hidden = g_HiddenStaticBatchRoot) return *hidden;
  }
  return *GetGameObject()->GetTransform();
}

void Renderer::GetLocalToWorldMatrixInto(Matrix4x4f& out) const {
  GetRenderingTransform().GetLocalToWorldMatrix(out);
}

void Renderer::UpdateTransformInfo() {
  Transform& transform = GetRenderingTransform();
  if (m_TransformDirty) {
    m_InverseScale = 1.0f;
    m_TransformType = transform.GetLocalToWorldMatrix(m_WorldMatrix);
  }
  if (m_BoundsDirty) UpdateLocalAABB();
  m_WorldAABB = TransformAABB(m_LocalAABB, m_WorldMatrix);
  if (m_TransformType == 0) return;
  // The loops draw with a rotation-and-translation matrix and geometry pre-scaled by what is left.
  Matrix4x4f scale;
  float uniformScale = 1.0f;
  m_TransformType = transform.GetRendererMatrices(m_WorldMatrix, scale, uniformScale);
  m_InverseScale = 1.0f / uniformScale;
  constexpr int kNonUniformScale = 2;
  if ((m_TransformType & kNonUniformScale) != 0) {
    UpdateLocalAABB();
    m_LocalAABB = TransformAABB(m_LocalAABB, scale);
  }
}

// Materials and sub-meshes ---------------------------------------------------------------------------------

void Renderer::SetMaterialCount(int count) {
  if (count < 0 || static_cast<size_t>(count) == m_Materials.size()) return;
  m_Materials.resize(static_cast<size_t>(count));
  RepairSubsetIndices();
  BoundsChanged();
}

Material* Renderer::GetMaterialAt(int slot, bool allowInEditMode) {
  Material* shared = slot < GetMaterialCount() ? m_Materials[static_cast<size_t>(slot)].Get() : nullptr;
  Material* instance = Material::GetInstantiatedMaterial(shared, this, allowInEditMode);
  if (instance != shared) {
    if (static_cast<size_t>(slot) >= m_Materials.size()) m_Materials.resize(static_cast<size_t>(slot) + 1);
    m_Materials[static_cast<size_t>(slot)] = instance;
  }
  return instance;
}

int Renderer::GetSubsetIndex(int slot) const {
  if (m_SubsetIndices.empty()) return slot;
  return static_cast<int>(m_SubsetIndices[static_cast<size_t>(slot)]);
}

void Renderer::SetSubsetIndex(int slot, int subMesh) {
  if (m_SubsetIndices.empty()) {
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
      m_SubsetIndices[i] = static_cast<uint32_t>(i);
  }
  if (slot >= 0 && static_cast<size_t>(slot) < m_SubsetIndices.size())
    m_SubsetIndices[static_cast<size_t>(slot)] = static_cast<uint32_t>(subMesh);
  BoundsChanged();
}

void Renderer::ClearSubsetIndices() {
  m_SubsetIndices.clear();
  BoundsChanged();
}

void Renderer::RepairSubsetIndices() {
  if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size()) return;
  const size_t oldSize = m_SubsetIndices.size();
  m_SubsetIndices.resize(m_Materials.size());
  for (size_t i = oldSize; i < m_SubsetIndices.size(); ++i)
    m_SubsetIndices[i] = static_cast<uint32_t>(i);
  BoundsChanged();
}

// Light probes and sorting ---------------------------------------------------------------------------------

Vector3f Renderer::GetLightProbeInterpolationPosition(const Vector3f& defaultPosition) const {
  if (Transform* anchor = m_LightProbeAnchor) return anchor->GetPosition();
  return defaultPosition;
}

void Renderer::SetSortingLayerID(uint32_t uniqueID) {
  m_SortingLayerID = uniqueID;
  m_SortingLayerIndex = static_cast<int16_t>(GetSortingLayerValueFromUniqueID(uniqueID));
  RebuildSortingKey();
}

uint32_t Renderer::GetSortingLayerUserID() const {
  return m_SortingLayerIndex == 0 ? 0 : GetSortingLayerUserIDFromValue(m_SortingLayerIndex);
}

void Renderer::SetSortingOrder(int16_t order) {
  m_SortingOrder = order;
  RebuildSortingKey();
}

void Renderer::RebuildSortingKey() {
  m_SortingKey = MakeSortingKey(m_SortingOrder, m_SortingLayerIndex);
}

// Custom properties ----------------------------------------------------------------------------------------

uint32_t ComputeCustomPropertiesHash(const ShaderKit::CustomPropertyBlock* block) {
  if (block == nullptr) return 0;
  const std::vector<float>& values = block->GetValues();
  return MurmurHash2(values.data(), values.size() * sizeof(float), kCustomPropertiesSeed);
}

void ApplyCustomPropertiesToDevice(const BaseRenderer& renderer) {
  const ShaderKit::CustomPropertyBlock* block = renderer.GetCustomProperties();
  if (block == nullptr) return;
  MaterialPropertyBlock properties;
  const std::vector<float>& values = block->GetValues();
  for (const ShaderKit::CustomPropertyRecord& record : block->GetRecords()) {
    const float* value = values.data() + record.valueOffset;
    if (record.textureDimension != 0) {
      uint32_t texture;
      std::memcpy(&texture, value, sizeof(texture));
      properties.AddTexture(record.name, texture, record.textureDimension);
    } else if (record.rows == 4 && record.columns == 4) {
      Matrix4x4f matrix;
      std::memcpy(matrix.m_Data, value, sizeof(matrix.m_Data));
      properties.AddMatrix(record.name, matrix);
    } else if (record.rows == 1 && record.columns == 1) {
      properties.AddFloat(record.name, *value);
    } else if (record.rows == 1 && record.columns == 4) {
      properties.AddVector(record.name, value);
    }
  }
  GetGfxDevice().SetMaterialProperties(properties);
}

ShaderKit::CustomPropertyBlock& Renderer::GetOrCreateCustomProperties() {
  if (m_CustomPropertyBlock == nullptr) {
    m_CustomPropertyBlock = std::make_unique<ShaderKit::CustomPropertyBlock>();
    m_CustomProperties = m_CustomPropertyBlock.get();
  }
  return *m_CustomPropertyBlock;
}

void Renderer::CustomPropertiesChanged() {
  m_CustomPropertiesHash = ComputeCustomPropertiesHash(m_CustomProperties);
}

void Renderer::ClearCustomProperties() {
  if (m_CustomPropertyBlock != nullptr) m_CustomPropertyBlock->Clear();
  CustomPropertiesChanged();
}

// Stored form ----------------------------------------------------------------------------------------------

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Enabled, "m_Enabled", 1);
  transfer.Transfer(m_CastShadows, "m_CastShadows");
  transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
  transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
  transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
  transfer.Transfer(m_Materials, "m_Materials");
  transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
  transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
  transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
  transfer.Align();
  transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
  transfer.Align();
  transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
  if constexpr (TransferFunction::IsReading())
    m_SortingLayerIndex = static_cast<int16_t>(GetSortingLayerValueFromUniqueID(m_SortingLayerID));
  transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
  transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Renderer)
