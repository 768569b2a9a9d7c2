#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {

namespace {

// Handles are (generation << 32) | (slot index + 1): 0 is never a handle, and a freed slot's next
// generation rejects the handles handed out before. With 32-bit generations a slot is reused four billion
// times before a stale handle could match again.
constexpr uint32_t kIndexBits = 32;
constexpr GCHandle kIndexMask = (GCHandle(1) << kIndexBits) - 1;

class GCHandleTable {
 public:
  GCHandle Add(Object* object) {
    Mutex::AutoLock lock(m_Mutex);
    uint32_t index;
    if (!m_Free.empty()) {
      index = m_Free.back();
      m_Free.pop_back();
    } else {
      if (m_Slots.size() >= kIndexMask) return 0;
      index = static_cast<uint32_t>(m_Slots.size());
      m_Slots.emplace_back();
    }
    Slot& slot = m_Slots[index];
    slot.target = object;
    slot.used = true;
    return (GCHandle(slot.generation) << kIndexBits) | (GCHandle(index) + 1);
  }

  Object* GetTarget(GCHandle handle) {
    Mutex::AutoLock lock(m_Mutex);
    const Slot* slot = Find(handle);
    return slot != nullptr ? slot->target.Get() : nullptr;
  }

  bool Free(GCHandle handle) {
    Ref<Object> released;
    {
      Mutex::AutoLock lock(m_Mutex);
      Slot* slot = Find(handle);
      if (slot == nullptr) return false;
      released = std::move(slot->target);
      slot->used = false;
      ++slot->generation;
      m_Free.push_back(static_cast<uint32_t>((handle & kIndexMask) - 1));
    }
    // Freeing a handle is how the engine lets go of a wrapper or script instance, often in the middle of an
    // engine object's teardown: the object dies at the next safe point, never here.
    ScriptRuntime::ReleaseAtSafePoint(std::move(released));
    return true;
  }

  // Every object a handle holds (the roots the collector and the reference walk start from).
  void CollectTargets(std::vector<Ref<Object>>& targets) {
    Mutex::AutoLock lock(m_Mutex);
    for (const Slot& slot : m_Slots)
      if (slot.used && slot.target) targets.push_back(slot.target);
  }

 private:
  struct Slot {
    Ref<Object> target;
    uint32_t generation = 0;
    bool used = false;
  };

  Slot* Find(GCHandle handle) ORVEX_REQUIRES(m_Mutex) {
    const GCHandle index = handle & kIndexMask;
    if (index == 0 || index > m_Slots.size()) return nullptr;
    Slot& slot = m_Slots[index - 1];
    if (!slot.used || slot.generation != uint32_t(handle >> kIndexBits)) return nullptr;
    return &slot;
  }

  Mutex m_Mutex;
  std::vector<Slot> m_Slots ORVEX_GUARDED_BY(m_Mutex);
  std::vector<uint32_t> m_Free ORVEX_GUARDED_BY(m_Mutex);
};

GCHandleTable& GetTable() {
  // Never destroyed: handles may be freed from static destructors of other libraries.
  static GCHandleTable* table = ORVEX_NEW(GCHandleTable, kMemScriptRuntime);
  return *table;
}

}  // namespace

namespace detail {
void CollectHandleTargets(std::vector<Ref<Object>>& targets) {
  GetTable().CollectTargets(targets);
}
}  // namespace detail

GCHandle ScriptRuntime::GCHandleNew(Object* object) {
  return GetTable().Add(object);
}

Object* ScriptRuntime::GCHandleGetTarget(GCHandle handle) {
  return GetTable().GetTarget(handle);
}

bool ScriptRuntime::GCHandleFree(GCHandle handle) {
  return GetTable().Free(handle);
}

}  // namespace zemra
