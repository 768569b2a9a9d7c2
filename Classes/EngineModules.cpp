#include "Classes/EngineModules.h"

#include "Runtime/Scripting/ScriptingClasses.h"

std::span<const ClassLibraryRegistration> EngineClassLibraries() {
  static constexpr ClassLibraryRegistration kLibraries[] = {
      &RegisterScriptingClasses,
  };
  return kLibraries;
}
