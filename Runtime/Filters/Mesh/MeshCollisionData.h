#pragma once

#include <cstdint>

#include "Runtime/Objects/ModuleInterfaces.h"

class Mesh;

// The shared physics triangle and convex meshes built from one mesh through the physics module, made on
// first request or cooked on the loading thread for meshes flagged for it, and whether the mesh changed since
// they were built. Cooked data that never became a physics mesh is deleted as cooked data.
class MeshCollisionData {
 public:
  MeshCollisionData() = default;
  ~MeshCollisionData() { Cleanup(); }
  MeshCollisionData(const MeshCollisionData&) = delete;
  MeshCollisionData& operator=(const MeshCollisionData&) = delete;

  PhysicsMeshHandle GetOrCreateTriangleMesh(Mesh& mesh);
  PhysicsMeshHandle GetOrCreateConvexMesh(Mesh& mesh);
  // Only meshes that physics already built from become dirty.
  void MarkDirty();
  bool IsDirty() const { return m_Dirty != 0; }
  void ClearDirty() { m_Dirty = 0; }
  // Loading thread: cooks what the usage flags ask for (4 triangle mesh, 2 convex mesh).
  void AwakeFromLoadThreaded(Mesh& mesh, int32_t usageFlags);
  // Main thread: turns cooked data into physics meshes.
  void AwakeFromLoad(int awakeMode);
  void Cleanup();

 private:
  PhysicsMeshHandle m_ConvexMesh = nullptr;
  PhysicsMeshHandle m_TriangleMesh = nullptr;
  uint8_t m_Dirty = 0;
  // The handles hold cooked data between the loading thread's awake and the main thread's.
  bool m_HoldsCookedData = false;
};
