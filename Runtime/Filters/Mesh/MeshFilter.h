#pragma once

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MeshReference.h"

class Mesh;

// Tells a game object which mesh it shows: hands its mesh to the game object's mesh renderer whenever the
// reference is set, the filter is loaded or a component is added, and gives scripts a modifiable copy of a
// shared mesh.
class MeshFilter : public Orvex::Component {
  ORVEX_CLASS(MeshFilter, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  MeshFilter(MemLabel label, ObjectCreationMode) : Component(label) {}

  static void InitializeClass();
  static void CleanupClass();

  void AwakeFromLoad(int awakeMode) override;

  void SetSharedMesh(PPtr<Mesh> mesh);
  PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
  void AssignMeshToRenderer();
  // The filter's own copy of its mesh (made on first use), which the filter then shows.
  Mesh* GetInstantiatedMesh();
  void SetInstantiatedMesh(Mesh* mesh);

 private:
  static void OnDidAddComponent(Object* receiver, int messageID, MessageData& data);

  PPtr<Mesh> m_Mesh;
};

// The owner's copy of the mesh: the mesh itself when it already is the owner's, a copy named
// "<name> Instance" when it has vertex data, else the mesh (or a new one) reset and named after the owner.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner);
