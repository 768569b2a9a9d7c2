#include "Runtime/Filters/Mesh/MeshClasses.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Objects/ClassRegistration.h"

void RegisterMeshClasses() {
  RegisterWrittenClass<Mesh>();
}
