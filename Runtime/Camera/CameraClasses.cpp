#include "Runtime/Camera/CameraClasses.h"

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Objects/ClassRegistration.h"

void RegisterCameraClasses() {
  RegisterWrittenClass<Renderer>();
  RegisterWrittenClass<Pipeline>();
  RegisterWrittenClass<LODGroup>();
}
