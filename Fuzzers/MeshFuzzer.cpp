// Meshes from files: the binary image is read (plain or compressed) and woken, the editing operations that
// walk indices, bounds and channels run over it, and it is written compressed, read back and written again:
// the two plain writes must agree.
#include <vector>

#include "Fuzzers/MeshFuzzerSupport.h"
#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshClasses.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/SerializedCopy.h"

namespace {

Mesh* NewMesh() {
  return static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, kMemDefault, kCreateObjectDefault));
}

void Exercise(Mesh& mesh) {
  std::vector<uint32_t> triangles;
  mesh.GetTriangles(triangles);
  mesh.RecalculateBounds();
  mesh.RecalculateNormals();
  std::vector<Vector3f> positions(mesh.GetVertexCount());
  mesh.GetVertices(positions.data());
  mesh.SetSubMeshCount(mesh.GetSubMeshCount() + 1, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  meshfuzz::StartCore();
  Object::StaticInitialize();
  const ClassLibraryRegistration libraries[] = {&RegisterCameraClasses, &RegisterMeshClasses};
  InitializeEngine(libraries);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Mesh* mesh = NewMesh();
  DynamicArray<uint8_t> input;
  meshfuzz::CopyBytes(input, data + 1, size - 1);
  ReadObjectFromVector(*mesh, input);
  mesh->AwakeFromLoad(0);
  Exercise(*mesh);
  mesh->SetMeshCompression(uint8_t(data[0] % 4));
  DynamicArray<uint8_t> written;
  WriteObjectToVector(*mesh, written);
  Mesh* again = NewMesh();
  ReadObjectFromVector(*again, written);
  again->SetMeshCompression(0);
  DynamicArray<uint8_t> first;
  WriteObjectToVector(*again, first);
  Mesh* third = NewMesh();
  ReadObjectFromVector(*third, first);
  DynamicArray<uint8_t> second;
  WriteObjectToVector(*third, second);
  if (first.size() != second.size() ||
      (first.size() != 0 && memcmp(first.data(), second.data(), first.size()) != 0))
    __builtin_trap();
  Object::DestroySingleObject(third);
  Object::DestroySingleObject(again);
  Object::DestroySingleObject(mesh);
  return 0;
}
