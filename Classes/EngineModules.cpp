#include "Classes/EngineModules.h"

#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"

std::span<const ClassLibraryRegistration> EngineClassLibraries() {
  static constexpr ClassLibraryRegistration kLibraries[] = {
      &RegisterScriptingClasses,
      &RegisterShaderAssetClasses,
      &RegisterTextureClasses,
  };
  return kLibraries;
}
