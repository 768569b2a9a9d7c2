#include "Runtime/Core/Memory/TLSAllocator.h"

#include <atomic>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

namespace {
std::atomic<int> g_LiveInstances{0};
std::atomic<uint64_t> g_NextSerial{1};
}  // namespace

template <class Stack>
TLSAllocator<Stack>::TLSAllocator(const char* name, MemoryManager& manager)
    : BaseAllocator(name),
      m_Serial(g_NextSerial.fetch_add(1, std::memory_order_relaxed)),
      m_Manager(manager) {
  if (g_LiveInstances.fetch_add(1, std::memory_order_relaxed) != 0)
    ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
  pthread_key_create(&m_Slot, nullptr);
}

template <class Stack>
TLSAllocator<Stack>::~TLSAllocator() {
  pthread_key_delete(m_Slot);
  g_LiveInstances.fetch_sub(1, std::memory_order_relaxed);
}

template <class Stack>
Stack* TLSAllocator<Stack>::LookUpThreadStack() const {
  auto* stack = static_cast<Stack*>(pthread_getspecific(m_Slot));
  TLSAllocatorCache::t_Serial = m_Serial;
  TLSAllocatorCache::t_Stack = stack;
  return stack;
}

template <class Stack>
void TLSAllocator<Stack>::SetThreadStack(Stack* stack) {
  pthread_setspecific(m_Slot, stack);
  TLSAllocatorCache::t_Serial = m_Serial;
  TLSAllocatorCache::t_Stack = stack;
}

template <class Stack>
void TLSAllocator<Stack>::ThreadInitialize(BaseAllocator* stack) {
  Stack* own = static_cast<Stack*>(stack);
  if (GetThreadStack() != nullptr) {
    // The stack in use may hold live blocks: it stays, and the one handed over is released.
    Release(own);
    return;
  }
  SetThreadStack(own);
  Mutex::AutoLock lock(m_TableMutex);
  for (Stack*& entry : m_Stacks) {
    if (entry != nullptr) continue;
    entry = own;
    return;
  }
  // A full table: the stack still serves its thread, it is only left out of the statistics.
}

template <class Stack>
void TLSAllocator<Stack>::ThreadCleanup() {
  Stack* stack = GetThreadStack();
  if (stack == nullptr) return;
  SetThreadStack(nullptr);
  {
    Mutex::AutoLock lock(m_TableMutex);
    for (Stack*& entry : m_Stacks) {
      if (entry != stack) continue;
      entry = nullptr;
      break;
    }
  }
  Release(stack);
}

template <class Stack>
void TLSAllocator<Stack>::Release(Stack* stack) {
  stack->~Stack();
  m_Manager.Deallocate(stack, kMemManager);
}

template <class Stack>
void* TLSAllocator<Stack>::Reallocate(void* pointer, size_t size, int alignment) {
  Stack* stack = GetThreadStack();
  if (stack == nullptr || !stack->Contains(pointer)) return nullptr;
  return stack->Reallocate(pointer, size, alignment);
}

template <class Stack>
void TLSAllocator<Stack>::Deallocate(void* pointer) {
  if (Stack* stack = GetThreadStack()) stack->Deallocate(pointer);
}

template <class Stack>
size_t TLSAllocator<Stack>::GetPtrSize(const void* pointer) {
  Stack* stack = GetThreadStack();
  return stack != nullptr ? stack->GetPtrSize(pointer) : 0;
}

template <class Stack>
template <class Measure>
size_t TLSAllocator<Stack>::SumOverStacks(Measure measure) const {
  Mutex::AutoLock lock(m_TableMutex);
  size_t sum = 0;
  for (const Stack* stack : m_Stacks) {
    if (stack != nullptr) sum += measure(*stack);
  }
  return sum;
}

template <class Stack>
size_t TLSAllocator<Stack>::GetUsedBytes() const {
  return SumOverStacks([](const Stack& stack) { return stack.GetUsedBytes(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::GetUsedBytesWithOverhead() const {
  return SumOverStacks([](const Stack& stack) { return stack.GetUsedBytesWithOverhead(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::GetReservedBytes() const {
  return SumOverStacks([](const Stack& stack) { return stack.GetReservedBytes(); });
}

template class TLSAllocator<StackAllocator>;
