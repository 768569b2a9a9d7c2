#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {

namespace {

// Handles are (generation << 24) | (slot index + 1): 0 is never a handle, and a freed slot's next
// generation rejects the handles handed out before.
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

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
    return (uint32_t(slot.generation) << kIndexBits) | (index + 1);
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
      m_Free.push_back((handle & kIndexMask) - 1);
    }
    // The object may die here; its destructor may use handles, so the lock is no longer held.
    return true;
  }

 private:
  struct Slot {
    Ref<Object> target;
    uint8_t generation = 0;
    bool used = false;
  };

  Slot* Find(GCHandle handle) {
    const uint32_t index = handle & kIndexMask;
    if (index == 0 || index > m_Slots.size()) return nullptr;
    Slot& slot = m_Slots[index - 1];
    if (!slot.used || slot.generation != uint8_t(handle >> kIndexBits)) return nullptr;
    return &slot;
  }

  Mutex m_Mutex;
  std::vector<Slot> m_Slots;
  std::vector<uint32_t> m_Free;
};

GCHandleTable& GetTable() {
  // Never destroyed: handles may be freed from static destructors of other libraries.
  static GCHandleTable* table = ORVEX_NEW(GCHandleTable, kMemScriptRuntime);
  return *table;
}

}  // namespace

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
