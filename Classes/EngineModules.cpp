#include "Classes/EngineModules.h"

#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"

std::span<const ClassLibraryRegistration> EngineClassLibraries() {
  static constexpr ClassLibraryRegistration kLibraries[] = {
      &RegisterScriptingClasses,
      &RegisterTextureClasses,
  };
  return kLibraries;
}
