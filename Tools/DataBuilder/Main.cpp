// Writes a player Data folder: the demo that the README's run command plays.
//
//   orvex-databuilder --out DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/EngineModules.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Tools/DataBuilder/DemoData.h"

int main(int argc, char** argv) {
  if (argc != 3 || strcmp(argv[1], "--out") != 0) {
    fprintf(stderr, "usage: orvex-databuilder --out DIR\n");
    return 2;
  }
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  Object::StaticInitialize();
  InitializeEngine(EngineClassLibraries());

  std::string error;
  const bool written = WriteDemoDataFolder(argv[2], error);
  if (written)
    printf("Wrote the demo Data folder to %s\n", argv[2]);
  else
    fprintf(stderr, "orvex-databuilder: %s\n", error.c_str());

  Object::CleanupAllClasses();
  Object::StaticDestroy();
  RunRuntimeCleanupCallbacks();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
  return written ? 0 : 1;
}
