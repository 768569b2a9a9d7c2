#include "Runtime/Filters/Mesh/MeshClasses.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Objects/ClassRegistration.h"

void RegisterMeshClasses() {
  RegisterWrittenClass<Mesh>();
  RegisterWrittenClass<MeshFilter>();
  RegisterWrittenClass<MeshRenderer>();
}
