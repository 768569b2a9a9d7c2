#include "Runtime/Scripting/AssemblyManager.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

AssemblyManager::AssemblyManager(MemLabel label, ObjectCreationMode /*mode*/) : ScriptingManager(label) {}

AssemblyManager::~AssemblyManager() {
  SetLogPreprocessHook(nullptr);
}

template <class TransferFunction>
void AssemblyManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(2);
  TRANSFER(m_Scripts);
  TRANSFER(m_AssemblyNames);
}
ORVEX_IMPLEMENT_TRANSFER(AssemblyManager)

void AssemblyManager::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  LoadAssemblies();
  // Without the engine's assembly every entry of the table would be reported missing, one by one; the run
  // goes on without scripts, which one line says.
  if (GetAssemblyImageCount() > 0 && GetAssemblyImage(0) != nullptr)
    FillCommonClasses();
  else
    WarningString("The engine's managed assembly is not loaded: scripts will not run.");
  RebuildClassIDToScriptingClass();
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
}

AssemblyManager* GetAssemblyManagerIfExists() {
  return dynamic_cast<AssemblyManager*>(GetScriptingManager());
}
