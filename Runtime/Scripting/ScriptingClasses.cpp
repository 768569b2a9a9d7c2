#include "Runtime/Scripting/ScriptingClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Scripting/AssemblyManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

void RegisterScriptingClasses() {
  RegisterWrittenClass<AssemblyManager>();
  RegisterWrittenClass<ScriptAsset>();
  RegisterWrittenClass<ScriptBehaviour>();
}
