#pragma once

// The interfaces through which the engine core reaches its optional modules. A module publishes its
// interface when it starts and withdraws it when it is cleaned up; code that needs a module asks for the
// interface and skips the work when it is null. Each interface holds what the core calls; a module's own
// subsystem grows it. Main thread only.

namespace Orvex {
class Component;
}
class Matrix4x4f;
class Mesh;

// A physics mesh made from a mesh, or cooked data waiting to become one; opaque to the core.
using PhysicsMeshHandle = void*;

class IAudio {
 public:
  virtual ~IAudio() = default;
  virtual void SetPause(bool pause) = 0;
  virtual void FixedUpdate() = 0;
  virtual void Update() = 0;
  virtual void StopVideoTextures() = 0;
  virtual void UpdateVideoTextures() = 0;
  virtual void VideoTextureLevelChanged() = 0;
};

class IPhysics {
 public:
  // The two shapes a mesh gives physics.
  enum MeshKind : int { kTriangleMesh = 0, kConvexMesh = 1 };

  virtual ~IPhysics() = default;
  virtual void SetCapsuleColliderHeight(Orvex::Component& capsuleCollider, float height) = 0;
  // Shared meshes; a module that builds none answers null.
  virtual PhysicsMeshHandle CreateMeshFromCookedData(int /*kind*/, PhysicsMeshHandle /*cooked*/) {
    return nullptr;
  }
  virtual void ReleaseTriangleMesh(PhysicsMeshHandle /*mesh*/) {}
  virtual void ReleaseConvexMesh(PhysicsMeshHandle /*mesh*/) {}
  virtual PhysicsMeshHandle CreateSharedMesh(Mesh& /*mesh*/, int /*kind*/, const Matrix4x4f& /*transform*/,
                                             int /*flags*/) {
    return nullptr;
  }
  // Any thread: cooks the mesh's geometry for a later CreateMeshFromCookedData.
  virtual PhysicsMeshHandle CookMesh(Mesh& /*mesh*/, int /*kind*/) { return nullptr; }
  virtual void DeleteCookedData(PhysicsMeshHandle /*cooked*/) {}
};

class IRaycast {
 public:
  virtual ~IRaycast() = default;
};

class IPhysics2D {
 public:
  virtual ~IPhysics2D() = default;
};

class ITerrainManager {
 public:
  virtual ~ITerrainManager() = default;
};

class IAnimation {
 public:
  virtual ~IAnimation() = default;
};

class IAnimationStateNetworkProvider {
 public:
  virtual ~IAnimationStateNetworkProvider() = default;
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
// Nothing in the engine reads the 2D physics interface, so it has no getter.
void SetIPhysics2D(IPhysics2D* physics2D);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrainManager);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
