// The player program: boots the engine — core runtime, script runtime with every internal call, the
// object model and its class registry — reports the engine version, and shuts down again. Grows with
// every subsystem into the full start-up sequence and frame loop.
#include <cstdio>
#include <string>

#include "Classes/EngineModules.h"
#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

bool StartScripting(int argc, char** argv) {
  const std::string managedPath = AppendPathName(Application::GetDataPath(), "Managed");
  return StartScriptRuntime(managedPath.c_str(), managedPath.c_str(), argc, const_cast<const char**>(argv));
}

void StartEngine() {
  InitPersistentManager();
  Object::StaticInitialize();
  InitializeEngine(EngineClassLibraries());

  PrintfConsole("Initialize engine version: %s\n", ORVEX_VERSION_STRING);
  CreateJobScheduler();
  InitializeEngineGraphics();
}

void CleanupEngine() {
  CleanupMessageIdentifiers();
  Object::CleanupAllClasses();
  DestroyJobScheduler();
  CleanupPersistentManager();
  Object::StaticDestroy();
}

}  // namespace

int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  InstallSystemLogConsoleHookIfNeeded();
  StoreCommandLine(argc, argv);
  RunRuntimeInitializeCallbacks();

  if (!StartScripting(argc, argv)) {
    printf("ZEMRA intialization failed");
    return 1;
  }
  StartEngine();
  CleanupEngine();

  RunRuntimeCleanupCallbacks();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
  return 0;
}
