#include "Runtime/Scripting/Runtime/Object.h"

#include <limits>
#include <new>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Internal/HeapRegistry.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

namespace {
// Stored while the destructor runs: references taken and dropped inside it can never bring the count back
// to zero, so an object is destroyed exactly once.
constexpr int32_t kDestroyingRefCount = std::numeric_limits<int32_t>::min() / 2;

// Blocks operator new handed out whose object is not constructed yet, innermost last. The constructor
// finds its own block here and so learns that it lives on the managed heap. Constructor arguments are
// evaluated after the allocation and may allocate objects of their own, hence a small stack.
struct PendingBlock {
  const std::byte* begin;
  size_t size;
};
constexpr int kMaxPendingBlocks = 16;
thread_local PendingBlock t_PendingBlocks[kMaxPendingBlocks];
thread_local int t_PendingBlockCount = 0;

void PushPendingBlock(const void* memory, size_t size) {
  ORVEX_ASSERT(t_PendingBlockCount < kMaxPendingBlocks && "managed allocations nest too deeply");
  t_PendingBlocks[t_PendingBlockCount++] = {static_cast<const std::byte*>(memory), size};
}

// Removes the pending block holding address; false when none does.
bool TakePendingBlock(const void* address) {
  const auto* byte = static_cast<const std::byte*>(address);
  for (int i = t_PendingBlockCount - 1; i >= 0; --i) {
    const PendingBlock& block = t_PendingBlocks[i];
    if (byte < block.begin || byte >= block.begin + block.size) continue;
    for (int j = i + 1; j < t_PendingBlockCount; ++j)
      t_PendingBlocks[j - 1] = t_PendingBlocks[j];
    --t_PendingBlockCount;
    return true;
  }
  return false;
}
}  // namespace

namespace detail {

class WeakBlock {
 public:
  explicit WeakBlock(const Object* target) : m_Target(target) {}

  static WeakBlock* Acquire(const Object* object) { return object->AcquireWeakBlock(); }

  void Retain() noexcept { m_References.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept {
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1) ORVEX_DELETE(this, kMemScriptRuntime);
  }

  // Under the lock the target cannot finish dying: Detach waits for it before the object is freed.
  bool TryRetainTarget() noexcept {
    Mutex::AutoLock lock(m_Mutex);
    return m_Target != nullptr && m_Target->TryRetain();
  }

  // Called by the dying object before its memory goes away.
  void Detach() noexcept {
    {
      Mutex::AutoLock lock(m_Mutex);
      m_Target = nullptr;
    }
    Release();
  }

 private:
  Mutex m_Mutex;
  const Object* m_Target ORVEX_GUARDED_BY(m_Mutex);
  // One for the living object, one per weak reference.
  std::atomic<int32_t> m_References{1};
};

WeakBlock* AcquireWeakBlock(const Object* object) {
  return WeakBlock::Acquire(object);
}
void RetainWeakBlock(WeakBlock* block) noexcept {
  block->Retain();
}
void ReleaseWeakBlock(WeakBlock* block) noexcept {
  block->Release();
}
bool TryRetainWeakTarget(WeakBlock* block) noexcept {
  return block->TryRetainTarget();
}

void FailReferenceToUnmanagedObject(const void* object) {
  AssertionFailed(
      FormatString("A Ref was taken on the managed object at %p, which is not on the managed heap "
                   "(a stack object, a member, or a caught exception: keep e.Clone() instead).",
                   object)
          .c_str(),
      __FILE__, __LINE__);
}

}  // namespace detail

Object::Object() noexcept {
  if (!TakePendingBlock(this)) return;
  m_OnManagedHeap = true;
  detail::HeapRegistry::Get().Add(this);
}

Object::~Object() {
  if (m_OnManagedHeap) detail::HeapRegistry::Get().Remove(this);
}

void Object::VisitReferences(ReferenceVisitor&) const {}

void* Object::AllocateManaged(std::size_t size) {
  void* memory = ORVEX_MALLOC_NULL(kMemScriptRuntime, size);
  if (memory == nullptr) throw std::bad_alloc();
  PushPendingBlock(memory, size);
  return memory;
}

std::atomic<const ClassInfo*>& Object::ZemraClassSlot() {
  static std::atomic<const ClassInfo*> slot{nullptr};
  return slot;
}

void* Object::operator new(std::size_t size) {
  return AllocateManaged(size);
}

void Object::operator delete(void* memory) noexcept {
  TakePendingBlock(memory);  // a constructor threw before the object was made
  ORVEX_FREE(kMemScriptRuntime, memory);
}

const ClassInfo* Object::GetClass() const {
  return StaticClass();
}

void Object::Release() const noexcept {
  const int32_t previous = m_RefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    Destroy();
    return;
  }
  ORVEX_ASSERT(previous != 0 && "a managed object was released more often than it was retained");
}

bool Object::TryRetain() const noexcept {
  int32_t count = m_RefCount.load(std::memory_order_relaxed);
  while (count > 0) {
    if (m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_acquire,
                                         std::memory_order_relaxed))
      return true;
  }
  return false;
}

detail::WeakBlock* Object::AcquireWeakBlock() const {
  detail::WeakBlock* block = m_WeakBlock.load(std::memory_order_acquire);
  if (block == nullptr) {
    detail::WeakBlock* created = ORVEX_NEW(detail::WeakBlock, kMemScriptRuntime, this);
    if (m_WeakBlock.compare_exchange_strong(block, created, std::memory_order_acq_rel)) {
      block = created;
    } else {
      ORVEX_DELETE(created, kMemScriptRuntime);  // another thread published first; block holds its block
    }
  }
  block->Retain();
  return block;
}

// The objects waiting to be destroyed on this thread, oldest first. While one is being destroyed, an object
// whose last reference its destructor drops joins the queue instead of being destroyed inside it.
namespace {
thread_local const Object* t_DestroyHead = nullptr;
thread_local const Object* t_DestroyTail = nullptr;
thread_local bool t_Destroying = false;
}  // namespace

void Object::Destroy() const noexcept {
  // Dead from here on for weak references and the collector, even while it waits in the queue.
  m_RefCount.store(kDestroyingRefCount, std::memory_order_relaxed);
  if (detail::WeakBlock* block = m_WeakBlock.load(std::memory_order_acquire)) block->Detach();
  if (t_DestroyTail != nullptr)
    t_DestroyTail->m_NextToDestroy = this;
  else
    t_DestroyHead = this;
  t_DestroyTail = this;
  if (!t_Destroying) DestroyQueued();
}

void Object::DestroyQueued() noexcept {
  t_Destroying = true;
  while (const Object* object = t_DestroyHead) {
    t_DestroyHead = object->m_NextToDestroy;
    if (t_DestroyHead == nullptr) t_DestroyTail = nullptr;
    delete object;
  }
  t_Destroying = false;
}

}  // namespace zemra
