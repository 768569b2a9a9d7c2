#include "Runtime/Filters/Mesh/MeshCollisionData.h"

#include <utility>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/Object.h"

namespace {

constexpr int32_t kCookTriangleMesh = 4;
constexpr int32_t kCookConvexMesh = 2;

PhysicsMeshHandle CreateShared(Mesh& mesh, int kind) {
  IPhysics* physics = GetIPhysics();
  if (physics == nullptr) return nullptr;
  Matrix4x4f identity;
  identity.SetIdentity();
  return physics->CreateSharedMesh(mesh, kind, identity, 0);
}

}  // namespace

PhysicsMeshHandle MeshCollisionData::GetOrCreateTriangleMesh(Mesh& mesh) {
  if (m_TriangleMesh == nullptr) m_TriangleMesh = CreateShared(mesh, IPhysics::kTriangleMesh);
  return m_TriangleMesh;
}

PhysicsMeshHandle MeshCollisionData::GetOrCreateConvexMesh(Mesh& mesh) {
  if (m_ConvexMesh == nullptr) m_ConvexMesh = CreateShared(mesh, IPhysics::kConvexMesh);
  return m_ConvexMesh;
}

void MeshCollisionData::MarkDirty() {
  if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr) m_Dirty = 1;
}

void MeshCollisionData::AwakeFromLoadThreaded(Mesh& mesh, int32_t usageFlags) {
  IPhysics* physics = GetIPhysics();
  if (physics == nullptr) return;
  if ((usageFlags & kCookTriangleMesh) != 0)
    m_TriangleMesh = physics->CookMesh(mesh, IPhysics::kTriangleMesh);
  if ((usageFlags & kCookConvexMesh) != 0) m_ConvexMesh = physics->CookMesh(mesh, IPhysics::kConvexMesh);
  m_HoldsCookedData = m_TriangleMesh != nullptr || m_ConvexMesh != nullptr;
}

void MeshCollisionData::AwakeFromLoad(int awakeMode) {
  const bool hasMesh = m_TriangleMesh != nullptr || m_ConvexMesh != nullptr;
  if (hasMesh && (awakeMode & kAwakeFromFile) == 0) m_Dirty = 1;
  // Only a load on the loading thread leaves cooked data; it always becomes a physics mesh here, so nothing
  // ever releases cooked data as a physics mesh.
  if (!m_HoldsCookedData) return;
  m_HoldsCookedData = false;
  IPhysics* physics = GetIPhysics();
  for (auto [handle, kind] : {std::pair{&m_TriangleMesh, int(IPhysics::kTriangleMesh)},
                              std::pair{&m_ConvexMesh, int(IPhysics::kConvexMesh)}}) {
    if (*handle == nullptr) continue;
    PhysicsMeshHandle cooked = *handle;
    *handle = physics != nullptr ? physics->CreateMeshFromCookedData(kind, cooked) : nullptr;
    if (physics != nullptr) physics->DeleteCookedData(cooked);
  }
}

void MeshCollisionData::Cleanup() {
  IPhysics* physics = GetIPhysics();
  if (physics != nullptr && m_HoldsCookedData) {
    if (m_TriangleMesh != nullptr) physics->DeleteCookedData(m_TriangleMesh);
    if (m_ConvexMesh != nullptr) physics->DeleteCookedData(m_ConvexMesh);
  } else if (physics != nullptr) {
    if (m_TriangleMesh != nullptr) physics->ReleaseTriangleMesh(m_TriangleMesh);
    if (m_ConvexMesh != nullptr) physics->ReleaseConvexMesh(m_ConvexMesh);
  }
  m_TriangleMesh = nullptr;
  m_ConvexMesh = nullptr;
  m_HoldsCookedData = false;
}
