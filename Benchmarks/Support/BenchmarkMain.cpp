// The main of every benchmark binary that needs only the core runtime: starts it as the player does, runs
// the benchmarks, shuts down. Benchmarks that need the object model started bring their own main.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RunRuntimeCleanupCallbacks();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
  return 0;
}
