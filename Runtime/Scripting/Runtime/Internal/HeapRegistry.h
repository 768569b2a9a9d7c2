#pragma once

// The registry of live managed heap objects. Internal to Runtime/Scripting/Runtime.

#include <cstddef>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra::detail {

// Every object made by new is linked here from its constructor until its destructor, so the collector and
// the reference walk can enumerate the heap. The lock is held only to link, unlink and enumerate.
class HeapRegistry {
 public:
  static HeapRegistry& Get();

  void Add(Object* object);
  void Remove(Object* object);

  // Calls visit(object) for every registered object; the lock is held throughout, so visit must not make or
  // destroy managed objects.
  template <class F>
  void ForEach(F&& visit) {
    Mutex::AutoLock lock(m_Mutex);
    for (Object* object = m_Head; object != nullptr; object = object->m_HeapNext)
      visit(*object);
  }
  Mutex& GetMutex() { return m_Mutex; }
  size_t GetCount() const { return m_Count; }

  static int32_t& CollectorCount(const Object& object) { return object.m_CollectorCount; }

 private:
  Mutex m_Mutex;
  Object* m_Head = nullptr;
  size_t m_Count = 0;
};

// Every managed reference the object holds: its registered instance Ref fields, its class's and its bases',
// then what the object reports itself (Object::VisitReferences).
void VisitAllReferences(const Object& object, ReferenceVisitor& visitor);
// Clears them all (Object::DropReferences).
void DropAllReferences(Object& object);

}  // namespace zemra::detail
