// The main of every test binary: starts the core runtime as the player does, runs the tests, shuts down.
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  RunRuntimeCleanupCallbacks();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
  return result;
}
