#include "Runtime/Scripting/Runtime/Object.h"

#include <limits>
#include <new>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

namespace {
// Stored while the destructor runs: references taken and dropped inside it can never bring the count back
// to zero, so an object is destroyed exactly once.
constexpr int32_t kDestroyingRefCount = std::numeric_limits<int32_t>::min() / 2;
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
  const Object* m_Target;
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

}  // namespace detail

Object::~Object() = default;

std::atomic<const ClassInfo*>& Object::ZemraClassSlot() {
  static std::atomic<const ClassInfo*> slot{nullptr};
  return slot;
}

void* Object::operator new(std::size_t size) {
  void* memory = ORVEX_MALLOC_NULL(kMemScriptRuntime, size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void Object::operator delete(void* memory) noexcept {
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

void Object::Destroy() const noexcept {
  m_RefCount.store(kDestroyingRefCount, std::memory_order_relaxed);
  if (detail::WeakBlock* block = m_WeakBlock.load(std::memory_order_acquire)) block->Detach();
  delete this;
}

}  // namespace zemra
