#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/IntrusiveList.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderKit/CustomPropertyBlock.h"

class LODGroup;
class Transform;

// The component base of every renderer on a game object: the material list, the static-batch sub-mesh
// remap, enable and visibility state, sorting and light-probe settings, and the renderer's node in the scene
// registry. Registration is deferred through the pending list (flushed before cameras cull); removal is
// immediate. Main thread.
class Renderer : public Orvex::Component, public BaseRenderer {
  ORVEX_CLASS(Renderer, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  Renderer(RendererType type, MemLabel label, ObjectCreationMode mode);
  // For the placeholders of renderer classes no library writes yet: they draw nothing.
  Renderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererNone, label, mode) {}
  ~Renderer() override;

  static void InitializeClass();
  static void PostInitializeClass();
  static void CleanupClass();

  void AwakeFromLoad(int awakeMode) override;
  void CheckConsistency() override;
  void SetDefaults() override;
  void SupportedMessagesDidChange(int mask) override;
  void Deactivate(int operation) override;

  // BaseRenderer: a renderer without geometry draws nothing.
  void Render(int /*subsetIndex*/, const VertexChannelBindings& /*channels*/) override {}
  void RendererBecameVisible() override;
  void RendererBecameInvisible() override;
  int GetLayer() const override;
  void UpdateTransformInfo() override;
  int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
  // No range check: callers stay below the count.
  PPtr<Material> GetMaterial(int slot) const override { return m_Materials[static_cast<size_t>(slot)]; }
  int GetSubsetIndex(int slot) const override;

  // Writes the local bounds; renderers that have bounds override it.
  virtual void UpdateLocalAABB() {}
  // Growing a remap that is empty starts from one identity entry per material slot; an index outside the
  // remap is ignored. Bounds are marked dirty either way.
  virtual void SetSubsetIndex(int slot, int subMesh);
  // Registers with or leaves the scene registry and refreshes the scene node.
  virtual void UpdateRenderer();

  bool GetEnabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  bool GetVisible() const { return m_Visible; }
  void SetVisible(bool visible);
  bool ShouldBeInScene() const;
  int GetSceneHandle() const { return m_SceneHandle; }
  bool IsInScene() const { return m_SceneHandle != -1; }
  // Only the scene registry calls it, when it moves the renderer's node.
  void SetSceneHandle(int handle) { m_SceneHandle = handle; }

  void BoundsChanged();
  void TransformChanged();
  void MarkTransformDirty() { m_TransformDirty = true; }

  void SetMaterialCount(int count);
  void SetMaterialAt(int slot, PPtr<Material> material) { m_Materials[static_cast<size_t>(slot)] = material; }
  const std::vector<PPtr<Material>>& GetMaterials() const { return m_Materials; }
  // The renderer's own copy of the slot's material, stored into the slot (which grows to hold it).
  Material* GetMaterialAt(int slot, bool allowInEditMode);

  const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
  void ClearSubsetIndices();
  PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
  void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
  // The static-batch root for batched renderers (the hidden identity root when none resolves), else the
  // game object's transform.
  Transform& GetRenderingTransform() const;
  void GetLocalToWorldMatrixInto(Matrix4x4f& out) const;

  bool GetUseLightProbes() const { return m_UseLightProbes; }
  void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
  PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
  void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
  Vector3f GetLightProbeInterpolationPosition(const Vector3f& defaultPosition) const;
  int GetLastLightProbeTetrahedron() const { return m_LastLightProbeTetrahedron; }
  void SetLastLightProbeTetrahedron(int cell) { m_LastLightProbeTetrahedron = cell; }

  uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
  void SetSortingLayerID(uint32_t uniqueID);
  uint32_t GetSortingLayerUserID() const;
  int16_t GetSortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int16_t order);
  int16_t GetSortingLayerIndex() const { return m_SortingLayerIndex; }

  // Set by the LOD group that binds the renderer; a renderer belongs to at most one.
  LODGroup* GetLODGroup() const { return m_LODGroup; }
  void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

  // The block is created on first use; every change to it goes through the block and then
  // CustomPropertiesChanged, which recomputes the hash the render loops compare.
  ShaderKit::CustomPropertyBlock& GetOrCreateCustomProperties();
  bool HasCustomProperties() const { return m_CustomPropertyBlock != nullptr; }
  void CustomPropertiesChanged();
  void ClearCustomProperties();

  // Puts the renderer on the pending list (registered at the next flush) or takes it off.
  void SetInGlobalRendererList(bool inList);
  bool IsInGlobalRendererList() const { return m_PendingNode.IsInList(); }
  // Brings the scene registration of every pending renderer up to date; run before cameras cull.
  static void FlushPendingRenderers();

  void RemoveFromScene();
  // Writes the node's LOD group index and mask from the renderer's group (0 and 0 without one).
  void UpdateSceneLODInfo();

 protected:
  // When registered: writes the node's bounds, will-render flag, layer and LOD fields.
  void UpdateSceneNode();

 private:
  static void OnTransformChangedHandler(Object* receiver, int messageID, MessageData& data);
  static void OnLayersChangedHandler(Object* receiver, int messageID, MessageData& data);
  void UpdateSceneLayer();
  void UpdateSceneWillRender();
  void RepairSubsetIndices();
  void RebuildSortingKey();

  int m_SceneHandle = -1;
  ListNode<Renderer> m_PendingNode{this};
  std::vector<PPtr<Material>> m_Materials;
  std::vector<uint32_t> m_SubsetIndices;
  PPtr<Transform> m_StaticBatchRoot;
  LODGroup* m_LODGroup = nullptr;
  std::unique_ptr<ShaderKit::CustomPropertyBlock> m_CustomPropertyBlock;
  bool m_Enabled = true;
  bool m_Visible = true;
  bool m_UseLightProbes = false;
  PPtr<Transform> m_LightProbeAnchor;
  int m_LastLightProbeTetrahedron = -1;
  uint32_t m_SortingLayerID = 0;
  int16_t m_SortingOrder = 0;
  int16_t m_SortingLayerIndex = 0;
};

// MurmurHash2 of the block's value words with the renderers' seed; 0 without a block.
uint32_t ComputeCustomPropertiesHash(const ShaderKit::CustomPropertyBlock* block);

// Hands the renderer's property overrides to the device for the next draw; nothing without a block.
void ApplyCustomPropertiesToDevice(const BaseRenderer& renderer);

// The component with no fields of its own that old scenes carry.
class Pipeline : public Orvex::Component {
  ORVEX_CLASS(Pipeline, Component)

 public:
  Pipeline(MemLabel label, ObjectCreationMode) : Component(label) {}
};
