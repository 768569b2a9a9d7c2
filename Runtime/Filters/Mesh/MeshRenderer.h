#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Objects/IntrusiveList.h"
#include "Runtime/Objects/MeshReference.h"

class Mesh;
struct SubMesh;

// Draws the mesh the game object's mesh filter hands it: local bounds from the mesh (or from the sub-meshes
// its slots map to when statically batched), one draw per sub-mesh, a hidden pre-scaled copy of the mesh
// under non-uniform scale, and the batched drawing of runs of mesh renderers. Main thread.
class MeshRenderer : public Renderer {
  ORVEX_CLASS(MeshRenderer, Renderer)

 public:
  // Dynamic batching takes only small meshes and bounds each batch.
  static constexpr uint32_t kMaxDynamicBatchVertices = 300;
  static constexpr uint32_t kMaxDynamicBatchAttributes = 900;
  static constexpr uint32_t kMaxBatchVertices = 65536;
  static constexpr uint32_t kMaxDynamicBatchIndices = 32000;
  static constexpr uint32_t kMaxStaticBatchIndices = 49152;

  MeshRenderer(MemLabel label, ObjectCreationMode mode);
  ~MeshRenderer() override;

  static void InitializeClass();

  void AwakeFromLoad(int awakeMode) override;
  void Deactivate(int operation) override;
  void UpdateLocalAABB() override;
  void SetSubsetIndex(int slot, int subMesh) override;
  void Render(int subsetIndex, const VertexChannelBindings& channels) override;
  int GetStaticBatchIndex() const override;
  uint32_t GetMeshSortID() const override;

  void SetSharedMesh(PPtr<Mesh> mesh);
  PPtr<Mesh> GetSharedMesh() const { return m_MeshReference; }
  // The mesh to draw: the cached mesh, or its pre-scaled copy under non-uniform scale; null without one.
  Mesh* GetDrawMesh();
  Mesh* GetCachedMesh() const { return m_CachedMesh; }
  bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }

  // Draws a run of mesh renderers with one pass: static batches, dynamic batches or one by one.
  static void DrawRun(const BatchInstance* entries, int count, const VertexChannelBindings& channels);

 private:
  struct ScaledMeshCopy {
    Matrix4x4f scale;
    PPtr<Mesh> mesh;
  };

  static void OnTransformChanged(Object* receiver, int messageID, MessageData& data);
  static void OnDidModifyMeshBounds(Object* receiver, int messageID, MessageData& data);
  static void OnDidModifyMeshDelete(Object* receiver, int messageID, MessageData& data);
  static void OnDidModifyMesh(Object* receiver, int messageID, MessageData& data);

  void RefreshCachedMesh();
  void FreeScaledMesh();
  Mesh* RebuildScaledMesh(const Matrix4x4f& scale);

  ListNode<Object> m_MeshUserNode{this};
  Mesh* m_CachedMesh = nullptr;
  PPtr<Mesh> m_MeshReference;
  std::unique_ptr<ScaledMeshCopy> m_ScaledMesh;
  bool m_ScaledMeshDirty = true;
  bool m_MeshWasModified = false;
};

// A mesh small and plain enough for dynamic batching with the channels.
bool IsDynamicBatchable(const Mesh& mesh, uint32_t channels, uint32_t vertexCount);
// The sub-mesh at the index, clamped to the last; the first when the mesh has none.
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index);
