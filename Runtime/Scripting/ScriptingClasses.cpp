#include "Runtime/Scripting/ScriptingClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Scripting/AssemblyManager.h"

void RegisterScriptingClasses() {
  RegisterWrittenClass<AssemblyManager>();
}
