#pragma once

#include <cstdint>

// The shared physics meshes built from one mesh, and whether the mesh changed since they were built. Until
// the physics module exists the mesh only keeps the dirty byte; the moments the mesh drives it at are in
// place (load, change, clean-up).
class MeshCollisionData {
 public:
  void MarkDirty() { m_Dirty = 1; }
  bool IsDirty() const { return m_Dirty != 0; }
  void ClearDirty() { m_Dirty = 0; }
  void AwakeFromLoadThreaded(int32_t /*usageFlags*/) {}
  void AwakeFromLoad(int /*awakeMode*/) {}
  void Cleanup() {}

 private:
  uint8_t m_Dirty = 0;
};
