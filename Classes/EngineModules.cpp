#include "Classes/EngineModules.h"

#include "Game/Demo/DemoScripts.h"
#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Filters/Mesh/MeshClasses.h"
#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Resources/ResourcesClasses.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Settings/SettingsClasses.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"
#include "ScriptingApi/EngineAssembly.h"

std::span<const ClassLibraryRegistration> EngineClassLibraries() {
  static constexpr ClassLibraryRegistration kLibraries[] = {
      &RegisterScriptingClasses, &RegisterShaderAssetClasses, &RegisterTextureClasses,
      &RegisterCameraClasses,    &RegisterMeshClasses,        &RegisterInputClasses,
      &RegisterSettingsClasses,  &RegisterResourcesClasses,   &RegisterPlayerClasses,
  };
  return kLibraries;
}

void RegisterManagedAssemblies() {
  RegisterEngineAssemblyWithRuntime();
  zemra::ScriptRuntime::RegisterAssembly(OrvexDemo::kDemoAssemblyName, &OrvexDemo::RegisterDemoAssembly);
}
