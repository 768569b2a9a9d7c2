#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"

class BaseAllocator;
class StackAllocator;
class TempString;
template <class Stack>
class TLSAllocator;

// A static byte arena from which the memory manager places its allocator objects, so that the manager
// never needs the heap it is about to provide. Running past its end stops the process at once.
class AllocatorArena {
 public:
  static constexpr size_t kBytes = 16384;

  // Called with sizeof and alignof of the object placed.
  void* Place(size_t size, size_t alignment);

 private:
  alignas(64) unsigned char m_Bytes[kBytes];
  size_t m_Used = 0;
};

// Maps every memory label to one allocator. Before the main thread's first ThreadInitialize, and again
// after its ThreadCleanup, every request goes to one small fallback heap, so static constructors and
// late destructors can allocate and free at any time. The temporary label is served from the calling
// thread's own stack.
//
// With routing kSystemAllocator (sanitizer builds) the fallback heap is the system allocator itself and
// the label allocators are never made, so every block of the process is a system block.
//
// The label table and allocator list change only while the main thread sets up and shuts down; requests
// from any thread are as thread-safe as the allocator serving them.
class MemoryManager {
 public:
  enum class Routing { kLabelAllocators, kSystemAllocator };

  static constexpr int kMaxAllocators = 16;
  // Larger alignments are clamped to this one.
  static constexpr int kLargestAlignment = 1 << 30;
  static constexpr int kMainThreadStackSize = 524288;
  static constexpr int kThreadStackSize = 65536;
  static constexpr size_t kFallbackPoolSize = 1048576;

  explicit MemoryManager(Routing routing = Routing::kLabelAllocators);
  // The process-wide manager is never destroyed; others shut down here if the owner did not.
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // Alignments are raised to a multiple of 16 (and to a power of two). Null on failure, after the
  // out-of-memory report unless the options ask for a quiet failure.
  void* Allocate(size_t size, int alignment, MemLabel label, int options, const char* file, int line);
  // The label need not be the one the block was allocated under: the owner is searched.
  void Deallocate(void* pointer, MemLabel label);
  // Null keeps the old block.
  void* Reallocate(void* pointer, size_t size, int alignment, MemLabel label, int options, const char* file,
                   int line);

  // The label's allocator; null for the label count and for custom labels (none are registered).
  BaseAllocator* GetAllocator(MemLabel label) const;
  BaseAllocator* FindOwningAllocator(const void* pointer);
  void FreeFromOwningAllocator(void* pointer);

  void InitializeDefaultAllocators();
  // Gives the calling thread its temporary stack (0: the default size). The main thread's first call
  // also switches the labels from the fallback heap to their allocators.
  void ThreadInitialize(int stackSize = 0);
  // Releases the calling thread's stack; on the main thread it also shuts the manager down.
  void ThreadCleanup();
  void FrameMaintenance(bool cleanup);
  // Resizes the calling thread's (empty) stack.
  void SetTempBlockSizeForThread(int size);

  static void StaticInitialize();
  static void StaticDestroy();

  void ReportOutOfMemory(size_t size, int alignment, MemLabel label, int line, const char* file);
  void AppendMemoryOverview(TempString& text) const;

  bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
  BaseAllocator* GetFallbackAllocator() const { return m_Fallback; }
  TLSAllocator<StackAllocator>* GetTempAllocator() const {
    return m_TempAllocator.load(std::memory_order_acquire);
  }

  // ((alignment - 1) | 15) + 1, then up to a power of two; anything below 1 counts as 1.
  static int RoundAlignment(int alignment);

 private:
  template <class Allocator, class... Arguments>
  Allocator* Place(Arguments&&... arguments);
  // The engine's entry points take the short routes below themselves, so that a temporary block costs
  // them a single call.
  friend void* MallocInternalWithOptions(size_t size, int alignment, MemLabel label, int options,
                                         const char* file, int line);
  friend void FreeAllocInternalByLabel(void* pointer, MemLabel label);

  // Defined inline in MemoryManager.cpp, the only place that calls them:
  // Short routes for the commonest temporary requests: one that fits the calling thread's stack, the
  // release of its top. Null or false leaves the request to the general routes, which decide afresh.
  inline void* TryAllocateOnThreadStack(size_t size, int alignment, MemLabel label);
  inline bool TryReleaseOnThreadStack(void* pointer, MemLabel label);
  // The calling thread's stack while the manager is active, when the thread's cache names it; else null
  // (the general route then finds the stack, if there is one).
  inline StackAllocator* CachedThreadStack() const;
  // The general routes of Allocate and Deallocate.
  inline void* AllocateByLabel(size_t size, int alignment, MemLabel label, int options, const char* file,
                               int line);
  inline void DeallocateByLabel(void* pointer, MemLabel label);
  // The same of the process-wide manager, for the entry points: every argument travels in a register, so
  // they reach these by a jump and their short routes need no stack frame.
  static void* AllocateInProcess(size_t size, int alignment, MemLabel label, int options, const char* file,
                                 int line);
  static void DeallocateInProcess(void* pointer, MemLabel label);
  void AppendAllocator(BaseAllocator* allocator);
  void RouteLabels(const MemLabel* labels, int count, BaseAllocator* allocator);
  void RouteAllLabels(BaseAllocator* allocator);
  BaseAllocator* GetAllocatorOrDefault(MemLabel label) const;
  void ShutDown();

  Routing m_Routing;
  int m_AllocatorCount = 0;
  bool m_MainThreadAllocatorsMade = false;
  std::atomic<bool> m_Active{false};
  std::atomic<TLSAllocator<StackAllocator>*> m_TempAllocator{nullptr};
  // The temporary allocator's serial while active, else 0: the temporary label's short route. It changes
  // only on the main thread while no other engine thread runs, hence relaxed.
  std::atomic<uint64_t> m_ActiveTempSerial{0};
  BaseAllocator* m_Fallback = nullptr;
  BaseAllocator* m_Allocators[kMaxAllocators] = {};
  std::atomic<BaseAllocator*> m_LabelAllocators[kMemLabelCount] = {};
  AllocatorArena m_Arena;
};

// The process-wide manager, made on the first call (usually the process's first allocation).
MemoryManager& GetMemoryManager();

// How the process-wide manager routes: to the label allocators, except in builds made with
// ORVEX_SYSTEM_ALLOCATOR (the sanitizer builds), which route to the system allocator unless the environment
// sets ORVEX_LABEL_ALLOCATORS=1. One sanitizer build thus also runs the tests over the engine's own heaps.
MemoryManager::Routing ProcessMemoryRouting();
