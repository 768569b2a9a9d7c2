#include "Runtime/Objects/MeshReference.h"

namespace {

MeshFilterMeshFunction g_MeshFilterMesh = nullptr;

}  // namespace

void SetMeshFilterMeshFunction(MeshFilterMeshFunction function) {
  g_MeshFilterMesh = function;
}

PPtr<Mesh> GetMeshFilterMesh(Orvex::GameObject& gameObject) {
  return g_MeshFilterMesh != nullptr ? g_MeshFilterMesh(gameObject) : PPtr<Mesh>();
}
