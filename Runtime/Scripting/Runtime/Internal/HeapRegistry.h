#pragma once

// The registry of live managed heap objects. Internal to Runtime/Scripting/Runtime.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra::detail {

// Every object made by new is linked here from its constructor until its destructor, so the collector and
// the reference walk can enumerate the heap. The lock is held only to link, unlink and enumerate.
class HeapRegistry {
 public:
  static HeapRegistry& Get();

  void Add(Object* object);
  void Remove(Object* object);

  // References to every registered object that is alive and owned (count above 0), taken under the lock, so
  // that none dies while the caller looks at it. The caller looks without the lock: asking an object for its
  // class may make classes, which takes the runtime's lock, and that lock is held while objects are made.
  std::vector<Ref<Object>> RetainLiveObjects();
  size_t GetCount();

  static int32_t& CollectorCount(const Object& object) { return object.m_CollectorCount; }

 private:
  Mutex m_Mutex;
  Object* m_Head ORVEX_GUARDED_BY(m_Mutex) = nullptr;
  size_t m_Count ORVEX_GUARDED_BY(m_Mutex) = 0;
};

// Every managed reference the object holds: its registered instance Ref fields, its class's and its bases',
// then what the object reports itself (Object::VisitReferences).
void VisitAllReferences(const Object& object, ReferenceVisitor& visitor);
// Clears them all (Object::DropReferences).
void DropAllReferences(Object& object);

}  // namespace zemra::detail
