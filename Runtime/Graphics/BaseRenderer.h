#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

struct VertexChannelBindings;
class Material;
template <class T>
class PPtr;
namespace ShaderKit {
class CustomPropertyBlock;
}

// The kind byte every concrete renderer hands to BaseRenderer; the batch collector picks a kind's batch
// drawing by it.
enum RendererType : uint8_t {
  kRendererNone = 0,
  kRendererMesh = 1,
  kRendererSkinnedMesh = 2,
  kRendererCloth = 3,
  kRendererSprite = 4,
  kRendererParticle = 5,
  kRendererTrail = 6,
  kRendererLine = 7,
  kRendererParticleSystem = 8,
  kRendererIntermediate = 9,
  kRendererTypeCount = 16,
};

// What the culling and render loops see of anything drawn in the scene: lightmap data, shadow flags, the
// world matrix and bounds, the renderer's own property overrides and sorting key, and the operations through
// which the loops ask for materials and sub-meshes and announce visibility. Renderer components and
// intermediate renderers implement it. Main thread.
class BaseRenderer {
 public:
  static constexpr int kNoLightmap = 0xFF;
  // Has lightmap data but is not drawn lightmapped.
  static constexpr int kLightmapNotDrawn = 0xFE;

  explicit BaseRenderer(RendererType type) : m_RendererType(type) { m_WorldMatrix.SetIdentity(); }
  virtual ~BaseRenderer() = default;
  BaseRenderer(const BaseRenderer&) = delete;
  BaseRenderer& operator=(const BaseRenderer&) = delete;

  // Draws one sub-mesh with the world matrix already set.
  virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
  // Recomputes the world matrix, transform type and bounds from whatever is dirty.
  virtual void UpdateTransformInfo() = 0;
  virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
  virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
  virtual int GetLayer() const = 0;
  // A distance bias the render queue subtracts.
  virtual float GetSortingFudge() const { return 0.0f; }
  virtual int GetMaterialCount() const = 0;
  virtual PPtr<Material> GetMaterial(int slot) const = 0;
  virtual int GetSubsetIndex(int slot) const { return slot; }
  virtual int GetStaticBatchIndex() const { return 0; }
  virtual uint32_t GetMeshSortID() const { return 0; }
  virtual uint16_t GetDistanceSortingOrder() const { return 0; }
  // Whether the batch collector may hold this renderer's draws with others of its kind.
  virtual bool CanJoinBatch() const { return true; }

  RendererType GetRendererType() const { return m_RendererType; }

  // The world bounds, refreshed first when the transform or the local bounds are dirty.
  AABB GetWorldAABB();
  const AABB& GetLocalAABB() const { return m_LocalAABB; }
  const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
  int GetTransformType() const { return m_TransformType; }
  float GetInverseScale() const { return m_InverseScale; }
  bool IsTransformDirty() const { return m_TransformDirty; }
  bool IsBoundsDirty() const { return m_BoundsDirty; }

  // 255 reads as -1.
  int GetLightmapIndexInt() const;
  // -1 stores 255 silently; 0..255 are stored; anything else stores 255 with an error.
  void SetLightmapIndexInt(int index);
  int GetLightmapIndex() const { return m_LightmapIndex; }
  bool IsLightmappedForRendering() const { return m_LightmapIndex < kLightmapNotDrawn; }
  bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }
  const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
  void SetLightmapTilingOffset(const Vector4f& tilingOffset) { m_LightmapTilingOffset = tilingOffset; }

  bool GetCastShadows() const { return m_CastShadows; }
  void SetCastShadows(bool cast) { m_CastShadows = cast; }
  bool GetReceiveShadows() const { return m_ReceiveShadows; }
  void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
  bool IsVisibleInScene() const { return m_IsVisibleInScene; }
  bool IsForwardOnly() const { return m_ForwardOnly; }
  void SetForwardOnly(bool forwardOnly) { m_ForwardOnly = forwardOnly; }

  const ShaderKit::CustomPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
  uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
  // Order in the high 16 bits, sorting-layer index in the low 16.
  uint32_t GetSortingKey() const { return m_SortingKey; }
  static uint32_t MakeSortingKey(int16_t order, int16_t layerIndex) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(order)) << 16) | static_cast<uint16_t>(layerIndex);
  }

 protected:
  Vector4f m_LightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
  RendererType m_RendererType;
  uint8_t m_LightmapIndex = kNoLightmap;
  bool m_CastShadows = true;
  bool m_ReceiveShadows = true;
  bool m_IsVisibleInScene = false;
  bool m_TransformDirty = true;
  bool m_BoundsDirty = true;
  bool m_ForwardOnly = false;
  Matrix4x4f m_WorldMatrix;
  AABB m_WorldAABB{Vector3f::zero, Vector3f::zero};
  AABB m_LocalAABB{Vector3f::zero, Vector3f::zero};
  float m_InverseScale = 1.0f;
  int m_TransformType = 0;
  // Owned by the renderer that set it.
  const ShaderKit::CustomPropertyBlock* m_CustomProperties = nullptr;
  uint32_t m_CustomPropertiesHash = 0;
  uint32_t m_SortingKey = 0;
};
