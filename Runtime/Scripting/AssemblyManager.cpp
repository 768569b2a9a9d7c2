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
  FillCommonClasses();
  RebuildClassIDToScriptingClass();
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
}

AssemblyManager* GetAssemblyManagerIfExists() {
  return dynamic_cast<AssemblyManager*>(GetScriptingManager());
}
