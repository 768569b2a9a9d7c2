#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Internal/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

const char* AllocatorName(const MemoryManager& manager, MemLabel label) {
  const BaseAllocator* allocator = manager.GetAllocator(label);
  return allocator != nullptr ? allocator->GetName() : "(none)";
}

StackAllocator* ThreadStack(const MemoryManager& manager) {
  return manager.GetTempAllocator() != nullptr ? manager.GetTempAllocator()->GetThreadStack() : nullptr;
}

TEST(MemoryManager, RoundsAlignmentsUpToPowersOfTwoOfAtLeastSixteen) {
  struct Case {
    int requested;
    int rounded;
  };
  const Case cases[] = {{1, 16},  {4, 16},  {16, 16}, {17, 32}, {32, 32},
                        {48, 64}, {64, 64}, {0, 16},  {-8, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    EXPECT_EQ(c.rounded, MemoryManager::RoundAlignment(c.requested));
  }
  StartedMemoryManager started;
  for (int alignment : {4, 64}) {
    void* block = started.manager.Allocate(24, alignment, kMemDefault, 0, __FILE__, __LINE__);
    EXPECT_TRUE(IsAligned(block, static_cast<size_t>(MemoryManager::RoundAlignment(alignment))));
    started.manager.Deallocate(block, kMemDefault);
  }
}

TEST(MemoryManager, ServesEveryLabelFromTheFallbackHeapUntilStarted) {
  MemoryManager manager;
  EXPECT_FALSE(manager.IsActive());
  for (MemLabel label = 0; label < kMemLabelCount; ++label)
    EXPECT_STREQ("ALLOC_FALLBACK", AllocatorName(manager, label));
  void* block = manager.Allocate(100, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
  EXPECT_TRUE(manager.GetFallbackAllocator()->Contains(block));
  manager.Deallocate(block, kMemTexture);
  EXPECT_EQ(0u, manager.GetFallbackAllocator()->GetUsedBytes());
}

TEST(MemoryManager, RoutesLabelsToTheirAllocatorsOnceStarted) {
  StartedMemoryManager started;
  const MemoryManager& manager = started.manager;
  EXPECT_TRUE(manager.IsActive());
  struct Route {
    MemLabel label;
    const char* allocator;
  };
  const Route routes[] = {
      {kMemDefault, "ALLOC_DEFAULT"},
      {kMemNewDelete, "IOS new_delete"},
      {kMemManager, "ALLOC_DEFAULT"},
      {kMemDynamicGeometry, "ALLOC_GFX"},
      {kMemVertexData, "ALLOC_GFX"},
      {kMemImmediateGeometry, "ALLOC_GFX"},
      {kMemGeometry, "ALLOC_GFX"},
      {kMemBatchedGeometry, "ALLOC_GFX"},
      {kMemParticles, "ALLOC_DEFAULT"},
      {kMemTexture, "ALLOC_GFX"},
      {kMemBaseObject, "ALLOC_GAMEOBJECT"},
      {kMemTempOverflow, "ALLOC_DEFAULT"},
      {kMemProfiler, "ALLOC_PROFILER"},
      {kMemMemoryProfiler, "ALLOC_PROFILER"},
      {kMemMemoryProfilerString, "ALLOC_PROFILER"},
      {kMemStaticString, "ALLOC_FALLBACK"},
      {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
      {kMemWinRTTLS, "ALLOC_DEFAULT"},
      {kMemLabelCount, "(none)"},
      {200, "(none)"},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.label);
    EXPECT_STREQ(route.allocator, AllocatorName(manager, route.label));
  }
}

TEST(MemoryManager, ShutDownReturnsEveryLabelToTheFallbackHeap) {
  MemoryManager manager;
  {
    LogCapture quiet;
    manager.ThreadInitialize(0);
  }
  void* orphan = manager.Allocate(100, 16, kMemDefault, 0, __FILE__, __LINE__);
  manager.ThreadCleanup();

  EXPECT_FALSE(manager.IsActive());
  EXPECT_EQ(nullptr, manager.GetTempAllocator());
  for (MemLabel label = 0; label < kMemLabelCount; ++label)
    EXPECT_STREQ("ALLOC_FALLBACK", AllocatorName(manager, label));
  // A late destructor frees a block of a label heap: the heap takes no new requests but still frees it.
  ASSERT_NE(nullptr, manager.FindOwningAllocator(orphan));
  EXPECT_STREQ("ALLOC_DEFAULT", manager.FindOwningAllocator(orphan)->GetName());
  manager.Deallocate(orphan, kMemDefault);
  EXPECT_EQ(nullptr, manager.FindOwningAllocator(orphan));

  void* late = manager.Allocate(10, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
  EXPECT_TRUE(manager.GetFallbackAllocator()->Contains(late));
  manager.Deallocate(late, kMemTempAlloc);
  manager.ThreadInitialize(0);  // the main thread's allocators are made once only
  EXPECT_FALSE(manager.IsActive());
}

TEST(MemoryManager, ABlockReallocatedAfterShutDownMovesToTheFallbackHeap) {
  MemoryManager manager;
  {
    LogCapture quiet;
    manager.ThreadInitialize(0);
  }
  void* block = manager.Allocate(100, 16, kMemDefault, 0, __FILE__, __LINE__);
  FillPattern(block, 100, 3);
  manager.ThreadCleanup();
  void* moved = manager.Reallocate(block, 200, 16, kMemDefault, 0, __FILE__, __LINE__);
  ASSERT_NE(nullptr, moved);
  EXPECT_TRUE(manager.GetFallbackAllocator()->Contains(moved));
  EXPECT_TRUE(HasPattern(moved, 100, 3));
  EXPECT_EQ(nullptr, manager.FindOwningAllocator(block));
  manager.Deallocate(moved, kMemDefault);
}

// Console output goes to standard error, where a death test looks for it.
int PrintToStandardError(int /*level*/, const char* format, va_list arguments) {
  return std::vfprintf(stderr, format, arguments);
}

// A temporary block lies inside its thread's stack: released on another thread, no allocator of that
// thread owns it, and the system allocator must never see it.
TEST(MemoryManagerDeathTest, FreeingAPointerNoAllocatorOwnsIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        StartedMemoryManager started;
        SetPrintfConsoleHook(&PrintToStandardError);
        void* temporary = started.manager.Allocate(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
        std::thread other([&] { started.manager.Deallocate(temporary, kMemTempAlloc); });
        other.join();
      },
      "Freeing a pointer no allocator owns");
  int local = 0;
  EXPECT_DEATH(
      {
        SetPrintfConsoleHook(&PrintToStandardError);
        GetMemoryManager().Deallocate(&local, kMemDefault);
      },
      "Freeing a pointer no allocator owns");
}

TEST(MemoryManager, ReportsAFailedRequestWithTheMemoryOverview) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  void* texture = manager.Allocate(1000, 16, kMemTexture, 0, __FILE__, __LINE__);
  LogCapture log;
  EXPECT_EQ(nullptr, manager.Allocate(kImpossibleSize, 4, kMemTexture, 0, "Texture2D.cpp", 321));

  std::string expected =
      "Could not allocate memory: System out of memory!\n"
      "Trying to allocate: 1125899906842624B with 16 alignment. MemoryLabel: Texture\n"
      "Allocation happend at: Line:321 in Texture2D.cpp\n"
      "Memory overview\n\n";
  for (MemLabel label : {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler}) {
    const BaseAllocator* allocator = manager.GetAllocator(label);
    expected +=
        FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                     allocator->GetUsedBytes(), allocator->GetPeakUsedBytes(), allocator->GetReservedBytes());
  }
  EXPECT_TRUE(expected.find("[ ALLOC_GFX ] used: 1000B | peak: 1000B | reserved: 1019B \n") !=
              std::string::npos);
  ASSERT_EQ(2u, log.Lines().size());
  EXPECT_EQ(expected, log.Lines()[0].text);  // printed as it is...
  const std::string& report = log.Lines()[1].text;
  EXPECT_EQ(0u, report.find(expected));  // ...then reported as an error
  EXPECT_NE(std::string::npos, report.find("\n(Filename:  Line: "));
  EXPECT_EQ(ConsoleLevelForMode(kModeConsistencyError), log.Lines()[1].level);

  log.Clear();
  EXPECT_EQ(nullptr, manager.Allocate(kImpossibleSize, 16, kMemDefault,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
  EXPECT_EQ(nullptr, manager.Reallocate(texture, kImpossibleSize, 16, kMemTexture,
                                        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(nullptr, manager.Reallocate(texture, kImpossibleSize, 16, kMemTexture, 0, "Mesh.cpp", 7));
  EXPECT_TRUE(log.Contains("Allocation happend at: Line:7 in Mesh.cpp\n"));
  manager.Deallocate(texture, kMemTexture);
}

// The console hook of the test below: every line printed fails another allocation.
MemoryManager* g_FailingManager = nullptr;
int g_PrintedLines = 0;
int FailAnotherAllocation(int /*level*/, const char* /*format*/, va_list /*arguments*/) {
  ++g_PrintedLines;
  EXPECT_EQ(nullptr, g_FailingManager->Allocate(kImpossibleSize, 16, kMemDefault, 0, __FILE__, __LINE__));
  return 0;
}

TEST(MemoryManager, AFailureWhileReportingIsNotReportedAgain) {
  StartedMemoryManager started;
  g_FailingManager = &started.manager;
  g_PrintedLines = 0;
  {
    LogCapture restoresTheHook;
    SetPrintfConsoleHook(&FailAnotherAllocation);
    EXPECT_EQ(nullptr, started.manager.Allocate(kImpossibleSize, 16, kMemDefault, 0, __FILE__, __LINE__));
  }
  EXPECT_EQ(2, g_PrintedLines);  // the report, printed and logged once each
}

TEST(MemoryManager, FreesABlockUnderAnyLabel) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  BaseAllocator* graphics = manager.GetAllocator(kMemTexture);
  void* block = manager.Allocate(100, 16, kMemTexture, 0, __FILE__, __LINE__);
  manager.Deallocate(block, kMemDefault);
  EXPECT_EQ(0u, graphics->GetUsedBytes());
  EXPECT_FALSE(graphics->Contains(block));
}

TEST(MemoryManager, AFallbackBlockIsFreedThereAfterStartUp) {
  MemoryManager manager;
  void* early = manager.Allocate(100, 16, kMemTexture, 0, __FILE__, __LINE__);
  {
    LogCapture quiet;
    manager.ThreadInitialize(0);
  }
  EXPECT_EQ(manager.GetFallbackAllocator(), manager.FindOwningAllocator(early));
  manager.Deallocate(early, kMemTexture);
  EXPECT_EQ(0u, manager.GetFallbackAllocator()->GetUsedBytes());
  manager.ThreadCleanup();
}

TEST(MemoryManager, ReallocatingUnderAnotherLabelMovesTheBlockAndItsContents) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  BaseAllocator* defaultHeap = manager.GetAllocator(kMemDefault);
  const size_t usedBefore = defaultHeap->GetUsedBytes();  // the thread stack objects live there
  void* block = manager.Allocate(100, 16, kMemDefault, 0, __FILE__, __LINE__);
  FillPattern(block, 100, 4);
  void* grown = manager.Reallocate(block, 300, 16, kMemBaseObject, 0, __FILE__, __LINE__);
  EXPECT_TRUE(manager.GetAllocator(kMemBaseObject)->Contains(grown));
  EXPECT_TRUE(HasPattern(grown, 100, 4));
  EXPECT_EQ(usedBefore, defaultHeap->GetUsedBytes());
  void* shrunk = manager.Reallocate(grown, 50, 16, kMemDefault, 0, __FILE__, __LINE__);
  EXPECT_TRUE(HasPattern(shrunk, 50, 4));
  EXPECT_EQ(usedBefore + 50, defaultHeap->GetUsedBytes());
  manager.Deallocate(shrunk, kMemDefault);

  // The new/delete heap keeps no header: what it reports as the block's usable size is what moves.
  void* fromNew = manager.Allocate(64, 16, kMemNewDelete, 0, __FILE__, __LINE__);
  FillPattern(fromNew, 64, 8);
  void* moved = manager.Reallocate(fromNew, 128, 16, kMemDefault, 0, __FILE__, __LINE__);
  EXPECT_TRUE(HasPattern(moved, 64, 8));
  manager.Deallocate(moved, kMemDefault);

  // A block nobody owns has no known size: it is not moved.
  void* system = std::malloc(64);
  EXPECT_EQ(nullptr, manager.Reallocate(system, 128, 16, kMemDefault, 0, __FILE__, __LINE__));
  std::free(system);
}

TEST(MemoryManager, TemporaryMemoryComesFromTheCallingThreadsStack) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  StackAllocator* mainStack = ThreadStack(manager);
  ASSERT_NE(nullptr, mainStack);
  EXPECT_EQ(static_cast<size_t>(MemoryManager::kMainThreadStackSize), mainStack->GetBlockSize());

  void* block = manager.Allocate(100, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
  EXPECT_TRUE(mainStack->IsInBlock(block));
  EXPECT_EQ(block,
            manager.Reallocate(block, 400, 16, kMemTempAlloc, 0, __FILE__, __LINE__));  // the top grows
  manager.Deallocate(block, kMemTempAlloc);
  EXPECT_TRUE(mainStack->IsEmpty());

  std::thread([&manager] {
    manager.ThreadInitialize(0);
    StackAllocator* stack = ThreadStack(manager);
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(static_cast<size_t>(MemoryManager::kThreadStackSize), stack->GetBlockSize());
    manager.SetTempBlockSizeForThread(262144);
    EXPECT_EQ(262144u, stack->GetBlockSize());

    void* big = manager.Allocate(300000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);  // overflows
    EXPECT_TRUE(manager.GetAllocator(kMemTempOverflow)->Contains(big));
    manager.Deallocate(big, kMemTempAlloc);
    EXPECT_FALSE(manager.GetAllocator(kMemTempOverflow)->Contains(big));
    manager.ThreadCleanup();
    EXPECT_EQ(nullptr, ThreadStack(manager));
  }).join();
  EXPECT_EQ(static_cast<size_t>(MemoryManager::kMainThreadStackSize),
            manager.GetTempAllocator()->GetReservedBytes());
}

TEST(MemoryManager, TemporaryRequestsBeyondTheStacksTopTakeTheGeneralRoute) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  StackAllocator* stack = ThreadStack(manager);
  ASSERT_NE(nullptr, stack);
  BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);

  void* below = manager.Allocate(100, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
  void* aligned = manager.Allocate(10, 64, kMemTempAlloc, 0, __FILE__, __LINE__);
  EXPECT_TRUE(stack->IsInBlock(aligned));
  EXPECT_TRUE(IsAligned(aligned, 64));
  void* big = manager.Allocate(MemoryManager::kMainThreadStackSize, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
  EXPECT_TRUE(overflow->Contains(big));
  EXPECT_EQ(aligned, stack->GetLastAllocation());
  {
    LogCapture log;
    EXPECT_EQ(nullptr, manager.Allocate(kImpossibleSize, 16, kMemTempAlloc,
                                        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    EXPECT_TRUE(log.Empty());
  }

  manager.Deallocate(big, kMemTempAlloc);  // not the top: freed from the overflow label
  EXPECT_FALSE(overflow->Contains(big));
  EXPECT_EQ(0u, stack->GetOverflowBytes());
  manager.Deallocate(below, kMemTempAlloc);  // below the top: released once the top goes
  EXPECT_EQ(aligned, stack->GetLastAllocation());
  EXPECT_EQ(10u, stack->GetUsedBytes());
  manager.Deallocate(aligned, kMemTempAlloc);
  EXPECT_TRUE(stack->IsEmpty());
  manager.Deallocate(nullptr, kMemTempAlloc);  // ignored
}

TEST(MemoryManager, EachManagerServesTemporaryMemoryFromItsOwnThreadStack) {
  // The process-wide manager and this one each give the main thread a stack; a thread remembers only the
  // stack it used last, so requests that alternate between the managers must each find their own.
  StartedMemoryManager started;
  MemoryManager& own = started.manager;
  MemoryManager& process = GetMemoryManager();
  BaseAllocator* processOwner =
      process.IsActive() ? process.GetAllocator(kMemTempAlloc) : process.GetFallbackAllocator();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    void* first = own.Allocate(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    void* fromProcess = MallocInternal(64, kMemTempAlloc, 16, __FILE__, __LINE__);
    void* second = own.Allocate(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_TRUE(ThreadStack(own)->IsInBlock(first));
    EXPECT_EQ(second, ThreadStack(own)->GetLastAllocation());
    EXPECT_EQ(processOwner, process.FindOwningAllocator(fromProcess));
    FreeTempMemory(fromProcess);
    own.Deallocate(second, kMemTempAlloc);
    own.Deallocate(first, kMemTempAlloc);
    EXPECT_TRUE(ThreadStack(own)->IsEmpty());
  }
}

TEST(MemoryManager, AThreadWithoutAStackGetsTemporaryMemoryFromTheDefaultLabel) {
  StartedMemoryManager started;
  MemoryManager& manager = started.manager;
  std::thread([&manager] {
    void* block = manager.Allocate(100, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_TRUE(manager.GetAllocator(kMemDefault)->Contains(block));
    manager.Deallocate(block, kMemTempAlloc);
    EXPECT_FALSE(manager.GetAllocator(kMemDefault)->Contains(block));
  }).join();
}

TEST(MemoryManager, ThreadsStartedBeforeTheMainThreadGetNoStack) {
  MemoryManager manager;
  std::thread([&manager] {
    manager.ThreadInitialize(0);
    EXPECT_EQ(nullptr, manager.GetTempAllocator());
    EXPECT_FALSE(manager.IsActive());
  }).join();
}

// The engine's entry points serve temporary blocks inline; what they hand out must be what the stack's own
// route hands out: aligned, counted, and released last-first.
TEST(MemoryManager, EntryPointsServeTemporaryBlocksFromTheProcessThreadStack) {
  MemoryManager& manager = GetMemoryManager();
  StackAllocator* stack = ThreadStack(manager);
  if (stack == nullptr) GTEST_SKIP() << "this build routes every label to the system allocator";
  const size_t usedBefore = stack->GetUsedBytes();
  const size_t blocksBefore = stack->GetLiveBlockCount();
  struct Request {
    size_t size;
    int alignment;
  };
  const Request requests[] = {{1, 1}, {100, 8}, {64, 16}, {10, 64}, {0, 0}};
  std::vector<void*> blocks;
  size_t requested = 0;
  for (const Request& request : requests) {
    SCOPED_TRACE(request.alignment);
    void* block = MallocInternal(request.size, kMemTempAlloc, request.alignment, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(block, stack->GetLastAllocation());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % MemoryManager::RoundAlignment(request.alignment));
    requested += request.size;
    blocks.push_back(block);
  }
  EXPECT_EQ(usedBefore + requested, stack->GetUsedBytes());
  EXPECT_EQ(blocksBefore + std::size(requests), stack->GetLiveBlockCount());
  FreeTempMemory(blocks[1]);  // below the top: kept until the blocks above it go
  EXPECT_EQ(blocks.back(), stack->GetLastAllocation());
  for (size_t i = blocks.size(); i-- > 0;) {
    if (i != 1) ORVEX_FREE(kMemTempAlloc, blocks[i]);
  }
  EXPECT_EQ(usedBefore, stack->GetUsedBytes());
  EXPECT_EQ(blocksBefore, stack->GetLiveBlockCount());
  FreeTempMemory(nullptr);  // ignored
}

// The process-wide manager as this build and the environment configure it.
TEST(MemoryManager, ProcessWideManagerRoutesAsTheBuildAsks) {
  MemoryManager& manager = GetMemoryManager();
  if (ProcessMemoryRouting() == MemoryManager::Routing::kSystemAllocator) {
    // Sanitizer builds: every block is a system block, so the sanitizers see each one.
    EXPECT_FALSE(manager.IsActive());
    for (MemLabel label = 0; label < kMemLabelCount; ++label)
      EXPECT_STREQ("ALLOC_FALLBACK", AllocatorName(manager, label));
    void* block = MallocInternal(100, kMemTempAlloc, 16, __FILE__, __LINE__);
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.FindOwningAllocator(block));
    FreeTempMemory(block);
  } else {
    EXPECT_TRUE(manager.IsActive());
    EXPECT_STREQ("IOS new_delete", AllocatorName(manager, kMemNewDelete));
    ASSERT_NE(nullptr, ThreadStack(manager));
    EXPECT_EQ(static_cast<size_t>(MemoryManager::kMainThreadStackSize), ThreadStack(manager)->GetBlockSize());
    size_t engineThreadStack = 0;
    Thread thread;
    thread.Run(
        [](void* result) {
          *static_cast<size_t*>(result) = ThreadStack(GetMemoryManager())->GetBlockSize();
          return 0;
        },
        &engineThreadStack);
    thread.WaitForExit(false);
    EXPECT_EQ(static_cast<size_t>(MemoryManager::kThreadStackSize), engineThreadStack);
  }
}

}  // namespace
