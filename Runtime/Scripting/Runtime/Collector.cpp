// The managed heap's bookkeeping: the registry of live objects, releases deferred to safe points, the
// trial-deletion cycle collector and the reference walk.

#include <limits>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/Internal/HeapRegistry.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {

namespace detail {

HeapRegistry& HeapRegistry::Get() {
  // Never destroyed: objects may die in static destructors of other libraries.
  static HeapRegistry* registry = ORVEX_NEW(HeapRegistry, kMemScriptRuntime);
  return *registry;
}

void HeapRegistry::Add(Object* object) {
  Mutex::AutoLock lock(m_Mutex);
  object->m_HeapNext = m_Head;
  if (m_Head != nullptr) m_Head->m_HeapPrevious = object;
  m_Head = object;
  ++m_Count;
}

void HeapRegistry::Remove(Object* object) {
  Mutex::AutoLock lock(m_Mutex);
  if (object->m_HeapPrevious != nullptr) {
    object->m_HeapPrevious->m_HeapNext = object->m_HeapNext;
  } else {
    m_Head = object->m_HeapNext;
  }
  if (object->m_HeapNext != nullptr) object->m_HeapNext->m_HeapPrevious = object->m_HeapPrevious;
  object->m_HeapPrevious = object->m_HeapNext = nullptr;
  --m_Count;
}

std::vector<Ref<Object>> HeapRegistry::RetainLiveObjects() {
  std::vector<Ref<Object>> live;
  Mutex::AutoLock lock(m_Mutex);
  live.reserve(m_Count);
  for (Object* object = m_Head; object != nullptr; object = object->m_HeapNext)
    if (object->TryRetain()) live.push_back(Ref<Object>::Adopt(object));
  return live;
}

size_t HeapRegistry::GetCount() {
  Mutex::AutoLock lock(m_Mutex);
  return m_Count;
}

void VisitAllReferences(const Object& object, ReferenceVisitor& visitor) {
  auto* instance = const_cast<Object*>(&object);
  for (const ClassInfo* klass = object.GetClass(); klass != nullptr; klass = klass->GetParent()) {
    for (const FieldInfo* field : klass->GetFields()) {
      if (field->IsStatic() || !field->IsReference()) continue;
      if (Object* referenced = field->GetObject(instance)) visitor.Visit(referenced);
    }
  }
  object.VisitReferences(visitor);
}

void DropAllReferences(Object& object) {
  for (const ClassInfo* klass = object.GetClass(); klass != nullptr; klass = klass->GetParent()) {
    for (const FieldInfo* field : klass->GetFields())
      if (!field->IsStatic() && field->IsReference()) field->SetObject(&object, nullptr);
  }
  object.DropReferences();
}

}  // namespace detail

namespace {

using detail::HeapRegistry;

// The collector's marks, kept in each object's working count.
constexpr int32_t kNotCandidate = INT32_MIN;  // what every object holds outside a collection
constexpr int32_t kReachable = std::numeric_limits<int32_t>::max();

// Subtracts every reference that one candidate holds on another from the other's working count. What is
// left counts the references from outside the heap's candidates: locals, handles, statics, unregistered
// members. Those objects are the roots.
class SubtractInternal final : public ReferenceVisitor {
 public:
  void Visit(Object* referenced) override {
    int32_t& count = HeapRegistry::CollectorCount(*referenced);
    if (count != kNotCandidate) --count;
  }
};

class MarkReachable final : public ReferenceVisitor {
 public:
  explicit MarkReachable(std::vector<const Object*>& stack) : m_Stack(stack) {}
  void Visit(Object* referenced) override {
    int32_t& count = HeapRegistry::CollectorCount(*referenced);
    if (count == kNotCandidate || count == kReachable) return;
    count = kReachable;
    m_Stack.push_back(referenced);
  }

 private:
  std::vector<const Object*>& m_Stack;
};

// Finds the objects that only reference cycles among themselves keep alive. Every candidate is retained for
// the analysis (its working count leaves that reference out), so none dies meanwhile; the garbage stays
// retained until every cycle is broken.
std::vector<Ref<Object>> FindGarbage() {
  const std::vector<Ref<Object>> candidates = HeapRegistry::Get().RetainLiveObjects();
  for (const Ref<Object>& object : candidates)
    HeapRegistry::CollectorCount(*object) = object->GetRefCount() - 1;
  SubtractInternal subtract;
  for (const Ref<Object>& object : candidates)
    detail::VisitAllReferences(*object, subtract);
  std::vector<const Object*> stack;
  for (const Ref<Object>& object : candidates) {
    int32_t& count = HeapRegistry::CollectorCount(*object);
    // A negative count would mean a reference reported but not held: keep such an object too.
    if (count == 0 || count == kReachable) continue;
    count = kReachable;
    stack.push_back(object.Get());
  }
  MarkReachable mark(stack);
  while (!stack.empty()) {
    const Object* object = stack.back();
    stack.pop_back();
    detail::VisitAllReferences(*object, mark);
  }
  std::vector<Ref<Object>> garbage;
  for (const Ref<Object>& object : candidates) {
    int32_t& count = HeapRegistry::CollectorCount(*object);
    if (count == 0) garbage.push_back(object);
    count = kNotCandidate;
  }
  return garbage;
}

struct SafePointQueue {
  Mutex mutex;
  std::vector<Ref<Object>> pending ORVEX_GUARDED_BY(mutex);
};

SafePointQueue& GetSafePointQueue() {
  static SafePointQueue* queue = ORVEX_NEW(SafePointQueue, kMemScriptRuntime);
  return *queue;
}

}  // namespace

void ScriptRuntime::ReleaseAtSafePoint(Ref<Object> object) {
  if (!object) return;
  SafePointQueue& queue = GetSafePointQueue();
  Mutex::AutoLock lock(queue.mutex);
  queue.pending.push_back(std::move(object));
}

size_t ScriptRuntime::RunSafePoint() {
  SafePointQueue& queue = GetSafePointQueue();
  size_t released = 0;
  // Destructors that run here may free handles of their own, which queue more releases.
  for (;;) {
    std::vector<Ref<Object>> batch;
    {
      Mutex::AutoLock lock(queue.mutex);
      batch.swap(queue.pending);
    }
    if (batch.empty()) return released;
    released += batch.size();
  }
}

size_t ScriptRuntime::CollectGarbage() {
  RunSafePoint();
  std::vector<Ref<Object>> garbage = FindGarbage();
  // Breaking the cycles: every garbage object lets go of what it references; the retains above keep them
  // all alive until the last one has, then they die together when garbage goes.
  for (const Ref<Object>& object : garbage)
    detail::DropAllReferences(*object);
  const size_t freed = garbage.size();
  garbage.clear();
  RunSafePoint();
  return freed;
}

size_t ScriptRuntime::GetLiveObjectCount() {
  return HeapRegistry::Get().GetCount();
}

// One walk over managed references: reports each object of the filter class once, at most maxCount of them.
struct ScriptRuntime::ReferenceWalk {
  const ClassInfo* filter;
  int32_t remaining;
  ReferenceCallback callback;
  void* userData;
  std::unordered_set<const Object*> visited;

  void Report(Object* object) {
    if (remaining <= 0) return;
    const ClassInfo* klass = object->GetClass();
    if (filter != nullptr && (klass == nullptr || !klass->IsSubclassOf(filter))) return;
    --remaining;
    callback(object, userData);
  }

  // Everything reachable from start (not start itself), depth first without recursion.
  void FollowFrom(Object* start) {
    class Push final : public ReferenceVisitor {
     public:
      Push(ReferenceWalk& walk, std::vector<Ref<Object>>& stack) : m_Walk(walk), m_Stack(stack) {}
      void Visit(Object* referenced) override {
        if (m_Walk.visited.insert(referenced).second) m_Stack.emplace_back(referenced);
      }

     private:
      ReferenceWalk& m_Walk;
      std::vector<Ref<Object>>& m_Stack;
    };
    std::vector<Ref<Object>> stack;
    Push push(*this, stack);
    detail::VisitAllReferences(*start, push);
    while (!stack.empty()) {
      const Ref<Object> object = std::move(stack.back());
      stack.pop_back();
      Report(object.Get());
      detail::VisitAllReferences(*object, push);
    }
  }
};

ScriptRuntime::ReferenceWalk* ScriptRuntime::ReferenceWalkBegin(const ClassInfo* filter, int32_t maxCount,
                                                                ReferenceCallback callback, void* userData) {
  ORVEX_ASSERT(callback != nullptr);
  auto* walk =
      ORVEX_NEW(ReferenceWalk, kMemScriptRuntime, ReferenceWalk{filter, maxCount, callback, userData, {}});
  for (const Ref<Object>& object : HeapRegistry::Get().RetainLiveObjects())
    walk->Report(object.Get());
  return walk;
}

void ScriptRuntime::ReferenceWalkFromObject(ReferenceWalk* walk, Object* root) {
  if (walk != nullptr && root != nullptr) walk->FollowFrom(root);
}

void ScriptRuntime::ReferenceWalkFromStatics(ReferenceWalk* walk) {
  if (walk == nullptr) return;
  for (const Image* image : GetLoadedImages()) {
    for (const ClassInfo* klass : image->GetClasses()) {
      for (const FieldInfo* field : klass->GetFields()) {
        if (!field->IsStatic() || !field->IsReference()) continue;
        Object* held = field->GetObject(nullptr);
        if (held == nullptr || !walk->visited.insert(held).second) continue;
        const Ref<Object> keep(held);
        walk->Report(held);
        walk->FollowFrom(held);
      }
    }
  }
}

void ScriptRuntime::ReferenceWalkEnd(ReferenceWalk* walk) {
  if (walk != nullptr) ORVEX_DELETE(walk, kMemScriptRuntime);
}

}  // namespace zemra
