// The player program: boots the engine's core runtime, reports the engine version and shuts down again.
// Grows with every subsystem into the full start-up sequence.
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Platform/PlatformServices.h"

int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  InstallSystemLogConsoleHookIfNeeded();
  StoreCommandLine(argc, argv);
  RunRuntimeInitializeCallbacks();

  PrintfConsole("Initialize engine version: %s\n", ORVEX_VERSION_STRING);
  CreateJobScheduler();

  DestroyJobScheduler();
  RunRuntimeCleanupCallbacks();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
  return 0;
}
