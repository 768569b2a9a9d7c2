#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/SystemHeap.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/TempString.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace {

using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultHeap = OrvexDefaultAllocator<LowLevelAllocator>;
using ThreadTempAllocator = TLSAllocator<StackAllocator>;

constexpr size_t kOutOfMemoryReportReserve = 30720;

// An object's room in the arena, with the worst alignment padding before it.
constexpr size_t ArenaSlot(size_t size) {
  return size + 64;
}
static_assert(ArenaSlot(std::max(sizeof(FallbackHeap), sizeof(IphoneNewLabelAllocator))) +
                      ArenaSlot(sizeof(ThreadTempAllocator)) + 4 * ArenaSlot(sizeof(DefaultHeap)) +
                      ArenaSlot(sizeof(IphoneNewLabelAllocator)) <=
                  AllocatorArena::kBytes,
              "the arena must hold every allocator the manager makes");

constexpr MemLabel kGraphicsLabels[] = {kMemDynamicGeometry, kMemVertexData,      kMemImmediateGeometry,
                                        kMemGeometry,        kMemBatchedGeometry, kMemTexture};
constexpr MemLabel kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};

thread_local bool t_ReportingOutOfMemory = false;

// Never destroyed: late static destructors may still free into it.
alignas(MemoryManager) unsigned char g_ManagerStorage[sizeof(MemoryManager)];
// Published once the manager is made, so that every later call costs one load.
std::atomic<MemoryManager*> g_Manager{nullptr};

// The process-wide manager, or null before the first request made it. The entry points' short routes
// look here and leave the making to their general routes, so that they call nothing themselves.
MemoryManager* ExistingMemoryManager() {
  return g_Manager.load(std::memory_order_acquire);
}

// Out of line: the entry points' short routes then need no stack frame for it.
__attribute__((noinline)) MemoryManager& MakeMemoryManager() {
  static MemoryManager* const manager = new (g_ManagerStorage) MemoryManager(ProcessMemoryRouting());
  g_Manager.store(manager, std::memory_order_release);
  return *manager;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): only ever given sizeof and alignof
void* AllocatorArena::Place(size_t size, size_t alignment) {
  const size_t start = (m_Used + alignment - 1) & ~(alignment - 1);
  if (start > kBytes || size > kBytes - start) __builtin_trap();  // a build fault: stop before any damage
  m_Used = start + size;
  return m_Bytes + start;
}

MemoryManager::Routing ProcessMemoryRouting() {
#if ORVEX_SYSTEM_ALLOCATOR
  // Read before the manager exists: getenv allocates nothing.
  const char* labels = std::getenv("ORVEX_LABEL_ALLOCATORS");
  if (labels == nullptr || std::strcmp(labels, "1") != 0) return MemoryManager::Routing::kSystemAllocator;
#endif
  return MemoryManager::Routing::kLabelAllocators;
}

MemoryManager& GetMemoryManager() {
  MemoryManager* manager = ExistingMemoryManager();
  return manager != nullptr ? *manager : MakeMemoryManager();
}

MemoryManager::MemoryManager(Routing routing) : m_Routing(routing) {
  // Before the first heap exists: every block of the heaps then comes from one system allocator.
  if (routing == Routing::kLabelAllocators) UseBestSystemHeap();
  if (routing == Routing::kSystemAllocator)
    m_Fallback = Place<IphoneNewLabelAllocator>("ALLOC_FALLBACK");
  else
    m_Fallback = Place<FallbackHeap>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
  RouteAllLabels(m_Fallback);
}

MemoryManager::~MemoryManager() {
  if (ThreadTempAllocator* temp = GetTempAllocator()) temp->ThreadCleanup();
  ShutDown();
  // Destructors only: the objects live in the arena.
  for (int i = m_AllocatorCount - 1; i >= 0; --i)
    m_Allocators[i]->~BaseAllocator();
  m_Fallback->~BaseAllocator();
}

template <class Allocator, class... Arguments>
Allocator* MemoryManager::Place(Arguments&&... arguments) {
  void* memory = m_Arena.Place(sizeof(Allocator), alignof(Allocator));
  return new (memory) Allocator(std::forward<Arguments>(arguments)...);
}

int MemoryManager::RoundAlignment(int alignment) {
  if (alignment >= 1 && alignment <= kDefaultMemoryAlignment) return kDefaultMemoryAlignment;
  const int clamped = std::clamp(alignment, 1, kLargestAlignment);
  const unsigned rounded = static_cast<unsigned>(((clamped - 1) | 15) + 1);
  if ((rounded & (rounded - 1)) == 0) return static_cast<int>(rounded);
  return static_cast<int>(1u << (32 - __builtin_clz(rounded)));
}

void MemoryManager::RouteAllLabels(BaseAllocator* allocator) {
  for (std::atomic<BaseAllocator*>& entry : m_LabelAllocators)
    entry.store(allocator, std::memory_order_relaxed);
}

void MemoryManager::RouteLabels(const MemLabel* labels, int count, BaseAllocator* allocator) {
  for (int i = 0; i < count; ++i)
    m_LabelAllocators[labels[i]].store(allocator, std::memory_order_relaxed);
}

void MemoryManager::AppendAllocator(BaseAllocator* allocator) {
  if (m_AllocatorCount < kMaxAllocators) m_Allocators[m_AllocatorCount++] = allocator;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabel label) const {
  if (label < 0 || label >= kMemLabelCount) return nullptr;  // custom labels: none are ever registered
  return m_LabelAllocators[label].load(std::memory_order_relaxed);
}

BaseAllocator* MemoryManager::GetAllocatorOrDefault(MemLabel label) const {
  // Every fixed label always has an allocator; the others take the default label's.
  const MemLabel routed = label >= 0 && label < kMemLabelCount ? label : kMemDefault;
  return m_LabelAllocators[routed].load(std::memory_order_relaxed);
}

void MemoryManager::InitializeDefaultAllocators() {
  if (m_MainThreadAllocatorsMade) return;
  ThreadTempAllocator* temp = Place<ThreadTempAllocator>("ALLOC_TEMP_THREAD", *this);
  m_TempAllocator.store(temp, std::memory_order_release);

  BaseAllocator* defaultHeap = Place<DefaultHeap>("ALLOC_DEFAULT");
  AppendAllocator(defaultHeap);
  RouteAllLabels(defaultHeap);
  m_LabelAllocators[kMemTempAlloc].store(temp, std::memory_order_relaxed);
  m_LabelAllocators[kMemStaticString].store(m_Fallback, std::memory_order_relaxed);

  BaseAllocator* newDelete = Place<IphoneNewLabelAllocator>("IOS new_delete");
  AppendAllocator(newDelete);
  m_LabelAllocators[kMemNewDelete].store(newDelete, std::memory_order_relaxed);

  BaseAllocator* gameObjects = Place<DefaultHeap>("ALLOC_GAMEOBJECT");
  AppendAllocator(gameObjects);
  BaseAllocator* graphics = Place<DefaultHeap>("ALLOC_GFX");
  AppendAllocator(graphics);
  BaseAllocator* profiler = Place<DefaultHeap>("ALLOC_PROFILER");
  AppendAllocator(profiler);
  RouteLabels(kGraphicsLabels, std::size(kGraphicsLabels), graphics);
  m_LabelAllocators[kMemBaseObject].store(gameObjects, std::memory_order_relaxed);
  RouteLabels(kProfilerLabels, std::size(kProfilerLabels), profiler);

  m_MainThreadAllocatorsMade = true;
  m_Active.store(true, std::memory_order_release);
  m_ActiveTempSerial.store(temp->GetSerial(), std::memory_order_relaxed);
  if (this == ExistingMemoryManager())
    TLSAllocatorCache::g_ProcessTempSerial.store(temp->GetSerial(), std::memory_order_relaxed);
}

StackAllocator* MemoryManager::CachedThreadStack() const {
  return ThreadTempAllocator::CachedThreadStack(m_ActiveTempSerial.load(std::memory_order_relaxed));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the allocation signature's integers
void* MemoryManager::TryAllocateOnThreadStack(size_t size, int alignment, MemLabel label) {
  if (label != kMemTempAlloc) return nullptr;
  StackAllocator* stack = CachedThreadStack();
  return stack != nullptr ? stack->AllocateInBlock(size, RoundAlignment(alignment)) : nullptr;
}

bool MemoryManager::TryReleaseOnThreadStack(void* pointer, MemLabel label) {
  if (label != kMemTempAlloc) return false;
  StackAllocator* stack = CachedThreadStack();
  if (stack == nullptr || !stack->IsLast(pointer)) return false;
  stack->Deallocate(pointer);
  return true;
}

// The engine-wide allocation signature: label, alignment and options are all plain integers.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void* MemoryManager::AllocateByLabel(size_t size, int alignment, MemLabel label, int options,
                                     const char* file, int line) {
  alignment = RoundAlignment(alignment);
  if (!IsActive()) return m_Fallback->Allocate(size, alignment);
  if (label == kMemTempAlloc) {
    if (ThreadTempAllocator* temp = GetTempAllocator()) {
      if (void* pointer = temp->Allocate(size, alignment)) return pointer;
    }
    label = kMemDefault;  // this thread has no stack (or its overflow failed)
  }
  void* pointer = GetAllocatorOrDefault(label)->Allocate(size, alignment);
  if (pointer != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory) != 0) return pointer;
  ReportOutOfMemory(size, alignment, label, line, file);
  return nullptr;
}

void MemoryManager::DeallocateByLabel(void* pointer, MemLabel label) {
  if (pointer == nullptr) return;
  if (!IsActive()) {
    FreeFromOwningAllocator(pointer);
    return;
  }
  if (label == kMemTempAlloc) {
    ThreadTempAllocator* temp = GetTempAllocator();
    if (temp != nullptr && temp->TryDeallocate(pointer)) return;
    label = kMemDefault;
  }
  if (!GetAllocatorOrDefault(label)->TryDeallocate(pointer)) FreeFromOwningAllocator(pointer);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the allocation signature, as above
void* MemoryManager::Allocate(size_t size, int alignment, MemLabel label, int options, const char* file,
                              int line) {
  if (void* pointer = TryAllocateOnThreadStack(size, alignment, label)) return pointer;
  return AllocateByLabel(size, alignment, label, options, file, line);
}

void MemoryManager::Deallocate(void* pointer, MemLabel label) {
  if (!TryReleaseOnThreadStack(pointer, label)) DeallocateByLabel(pointer, label);
}

void* MemoryManager::Reallocate(void* pointer, size_t size, int alignment, MemLabel label, int options,
                                const char* file, int line) {
  if (pointer == nullptr) return Allocate(size, alignment, label, options, file, line);
  alignment = RoundAlignment(alignment);
  // After shut-down a block may still belong to a label heap: it then moves to the fallback heap below.
  if (!IsActive() && m_Fallback->Contains(pointer)) return m_Fallback->Reallocate(pointer, size, alignment);
  if (label == kMemTempAlloc) {
    if (ThreadTempAllocator* temp = GetTempAllocator()) {
      if (void* moved = temp->Reallocate(pointer, size, alignment)) return moved;
    }
    label = kMemDefault;
  }
  BaseAllocator* allocator = GetAllocatorOrDefault(label);
  if (allocator->Contains(pointer)) {
    void* resized = allocator->Reallocate(pointer, size, alignment);
    if (resized != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory) != 0) return resized;
    ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
  }
  // The block moves to this label's allocator. A block nobody owns has no known size to copy.
  BaseAllocator* owner = FindOwningAllocator(pointer);
  if (owner == nullptr) return nullptr;
  void* moved = Allocate(size, alignment, label, options, file, line);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, pointer, std::min(size, owner->GetPtrSize(pointer)));
  owner->Deallocate(pointer);
  return moved;
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* pointer) {
  for (int i = 0; i < m_AllocatorCount; ++i) {
    BaseAllocator* allocator = m_Allocators[i];
    if (allocator->IsActiveForThread() && allocator->Contains(pointer)) return allocator;
  }
  if (m_Fallback->Contains(pointer)) return m_Fallback;
  ThreadTempAllocator* temp = GetTempAllocator();
  if (temp != nullptr && temp->Contains(pointer)) return temp;
  return nullptr;
}

void MemoryManager::FreeFromOwningAllocator(void* pointer) {
  if (pointer == nullptr) return;
  BaseAllocator* owner = FindOwningAllocator(pointer);
  // Every block the engine hands out has an owner. Anything else is a programmer error, such as a
  // temporary block released on another thread than its own (it lies inside that thread's stack): handing
  // it to the system would corrupt the heap.
  if (owner == nullptr) PrintfConsole("Freeing a pointer no allocator owns: %p\n", pointer);
  ORVEX_ASSERT(owner != nullptr);
  owner->Deallocate(pointer);
}

void MemoryManager::ThreadInitialize(int stackSize) {
  int defaultSize = kThreadStackSize;
  if (CurrentThread::IsMainThread() && !m_MainThreadAllocatorsMade &&
      m_Routing == Routing::kLabelAllocators) {
    InitializeDefaultAllocators();
    defaultSize = kMainThreadStackSize;
  }
  ThreadTempAllocator* temp = GetTempAllocator();
  if (temp == nullptr || temp->GetThreadStack() != nullptr) return;
  void* memory =
      Allocate(sizeof(StackAllocator), kDefaultMemoryAlignment, kMemManager, 0, __FILE__, __LINE__);
  if (memory == nullptr) return;
  const size_t blockSize = static_cast<size_t>(stackSize > 0 ? stackSize : defaultSize);
  temp->ThreadInitialize(new (memory) StackAllocator(blockSize, "ALLOC_TEMP_THREAD", this));
}

void MemoryManager::ThreadCleanup() {
  for (int i = 0; i < m_AllocatorCount; ++i)
    m_Allocators[i]->ThreadCleanup();
  if (ThreadTempAllocator* temp = GetTempAllocator()) temp->ThreadCleanup();
  if (CurrentThread::IsMainThread()) ShutDown();
}

void MemoryManager::ShutDown() {
  m_ActiveTempSerial.store(0, std::memory_order_relaxed);
  if (this == ExistingMemoryManager())
    TLSAllocatorCache::g_ProcessTempSerial.store(0, std::memory_order_relaxed);
  ThreadTempAllocator* temp = m_TempAllocator.exchange(nullptr, std::memory_order_acq_rel);
  m_Active.store(false, std::memory_order_release);
  RouteAllLabels(m_Fallback);
  // The label heaps stay (until the manager goes) so that their blocks, freed by late destructors, are
  // still recognised and freed; they only take no new requests. The temporary allocator goes, which gives
  // its thread slot back.
  if (temp != nullptr) temp->~ThreadTempAllocator();
}

void MemoryManager::FrameMaintenance(bool cleanup) {
  if (ThreadTempAllocator* temp = GetTempAllocator()) temp->FrameMaintenance(cleanup);
  for (int i = 0; i < m_AllocatorCount; ++i)
    m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::SetTempBlockSizeForThread(int size) {
  ThreadTempAllocator* temp = GetTempAllocator();
  StackAllocator* stack = temp != nullptr ? temp->GetThreadStack() : nullptr;
  if (stack != nullptr && size > 0) stack->SetBlockSize(static_cast<size_t>(size));
}

void MemoryManager::StaticInitialize() {
  GetMemoryManager().ThreadInitialize(0);
}
void MemoryManager::StaticDestroy() {
  GetMemoryManager().ThreadCleanup();
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the argument order the engine reports in
void MemoryManager::ReportOutOfMemory(size_t size, int alignment, MemLabel label, int line,
                                      const char* file) {
  // Printing the report allocates too; when that fails as well, the one report already under way is enough.
  if (t_ReportingOutOfMemory) return;
  t_ReportingOutOfMemory = true;
  const char* fileText = file != nullptr ? file : "";
  try {
    TempString text;
    text.reserve(kOutOfMemoryReportReserve);
    text += "Could not allocate memory: System out of memory!\n";
    text += FormatTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment,
                             GetMemLabelName(label));
    text += FormatTempString("Allocation happend at: Line:%d in %s\n", line, fileText);
    AppendMemoryOverview(text);
    PrintfConsole("%s", text.c_str());
    DebugLogMessage(text.c_str(), 0, "", __LINE__, kModeConsistencyError, 0);
  } catch (const std::bad_alloc&) {
    // Not even the report's own memory could be had: print what needs none.
    PrintfConsole("Could not allocate memory: System out of memory!\n");
    PrintfConsole("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment,
                  GetMemLabelName(label));
    PrintfConsole("Allocation happend at: Line:%d in %s\n", line, fileText);
  }
  t_ReportingOutOfMemory = false;
}

void MemoryManager::AppendMemoryOverview(TempString& text) const {
  text += "Memory overview\n\n";
  for (int i = 0; i < m_AllocatorCount; ++i) {
    const BaseAllocator* allocator = m_Allocators[i];
    text += FormatTempString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                             allocator->GetUsedBytes(), allocator->GetPeakUsedBytes(),
                             allocator->GetReservedBytes());
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the allocation signature
__attribute__((noinline)) void* MemoryManager::AllocateInProcess(size_t size, int alignment, MemLabel label,
                                                                 int options, const char* file, int line) {
  return GetMemoryManager().AllocateByLabel(size, alignment, label, options, file, line);
}

__attribute__((noinline)) void MemoryManager::DeallocateInProcess(void* pointer, MemLabel label) {
  GetMemoryManager().DeallocateByLabel(pointer, label);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the allocation signature
void* MallocInternalWithOptions(size_t size, int alignment, MemLabel label, int options, const char* file,
                                int line) {
  MemoryManager* manager = ExistingMemoryManager();
  if (manager != nullptr) {
    if (void* pointer = manager->TryAllocateOnThreadStack(size, alignment, label)) return pointer;
  }
  return MemoryManager::AllocateInProcess(size, alignment, label, options, file, line);
}

void* ReallocInternal(void* pointer, size_t size, int alignment, MemLabel label, int options,
                      const char* file, int line) {
  return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

void FreeAllocInternalByLabel(void* pointer, MemLabel label) {
  if (pointer == nullptr) return;
  MemoryManager* manager = ExistingMemoryManager();
  if (manager == nullptr || !manager->TryReleaseOnThreadStack(pointer, label))
    MemoryManager::DeallocateInProcess(pointer, label);
}
