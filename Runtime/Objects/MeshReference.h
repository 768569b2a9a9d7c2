#pragma once

#include "Runtime/Objects/PPtr.h"

// Meshes and mesh filters are written above the object model; its collider stand-ins refer to meshes by this
// declaration alone.
class Mesh;
template <>
struct ReferencedClassName<Mesh> {
  static const char* Get() { return "Mesh"; }
};

namespace Orvex {
class GameObject;
}

// The mesh of the game object's mesh filter, through a function the mesh library installs when its
// classes start; none while it is not installed or the game object has no filter.
using MeshFilterMeshFunction = PPtr<Mesh> (*)(Orvex::GameObject& gameObject);
void SetMeshFilterMeshFunction(MeshFilterMeshFunction function);
PPtr<Mesh> GetMeshFilterMesh(Orvex::GameObject& gameObject);
