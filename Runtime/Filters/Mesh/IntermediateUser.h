#pragma once

// A one-frame renderer of a mesh (drawn for one frame or one camera): it hears when the mesh's bounds
// change and when the mesh goes away, so it never draws a freed mesh.
class IntermediateUser {
 public:
  virtual ~IntermediateUser() = default;
  virtual void OnMeshChanged() = 0;
  virtual void OnMeshDeleted() = 0;
};
