#include "Runtime/Objects/Object.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/MemoryPool.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Internal/ObjectCore.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

struct Object::EventNode {
  void* userData;
  EventNode* next;
  ObjectEventCallback callback;
};

namespace {

constexpr size_t kInitialInstanceIDMapBuckets = 131072;
constexpr int kFirstRuntimeIDCounter = -10;
constexpr int kReservedRuntimeIDCounter = -10000;
constexpr int kEventPoolBubbleSize = 4096;

// Guards every change of the instance-ID map and the runtime-ID counter; recursive, as every engine lock.
Mutex& ObjectRegistryLock() {
  static Mutex lock;
  return lock;
}

InstanceIDMap* g_InstanceIDMap = nullptr;
int g_RuntimeIDCounter = kFirstRuntimeIDCounter;
MemoryPool* g_EventPool = nullptr;  // main thread only
int g_DisableImmediateDestruction = 0;
bool g_ObjectCoreInitialized = false;

void InstanceIDMapErased() {
  auto& erasures = ObjectInternal::g_InstanceIDMapErasures;
  erasures.store(erasures.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

struct RegisterObjectCoreRuntimeCallbacks {
  RegisterObjectCoreRuntimeCallbacks() {
    RegisterRuntimeInitializeAndCleanup(&Object::StaticInitialize, &Object::StaticDestroy, 0);
  }
} g_RegisterObjectCoreRuntimeCallbacks;

}  // namespace

namespace ObjectInternal {
std::atomic<uint32_t> g_InstanceIDMapErasures{0};
}  // namespace ObjectInternal

void Object::StaticInitialize() {
  if (g_ObjectCoreInitialized) return;
  g_ObjectCoreInitialized = true;
  ObjectInternal::CreateClassTables();
  g_InstanceIDMap = ORVEX_NEW(InstanceIDMap, kMemSTL, kInitialInstanceIDMapBuckets);
  InstanceIDMapErased();
  g_EventPool = ORVEX_NEW(MemoryPool, kMemPoolAlloc, false, "EventManager",
                          static_cast<int>(sizeof(EventNode)), kEventPoolBubbleSize, kMemPoolAlloc);
}

void Object::StaticDestroy() {
  if (!g_ObjectCoreInitialized) return;
  g_ObjectCoreInitialized = false;
  ORVEX_DELETE(g_EventPool, kMemPoolAlloc);
  g_EventPool = nullptr;
  // Objects that outlive the map are in no map.
  g_InstanceIDMap->ForEach([](int, Object* object) {
    if (object != nullptr) object->m_Bits &= ~kInInstanceIDMapBit;
  });
  ORVEX_DELETE(g_InstanceIDMap, kMemSTL);
  g_InstanceIDMap = nullptr;
  InstanceIDMapErased();
  ObjectInternal::DestroyClassTables();
}

Object::Object(MemLabel label) : m_Bits(static_cast<uint32_t>(label) & kMemLabelMask) {
  // Objects from a heap that keeps block headers are allocation roots; others (in-place, stack) are not.
  BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
  if (allocator != nullptr && allocator->GetAllocationRoot(this) != nullptr) m_Bits |= kRootAllocationBit;
}

Object::~Object() {
  if (GetCachedScriptingObject() != nullptr) SetCachedScriptingObject(nullptr);
}

const char* Object::GetClassName() const {
  return ClassIDToString(GetClassID());
}

void Object::SetHideFlags(int flags) {
  m_Bits = (m_Bits & ~kHideFlagsMask) | ((static_cast<uint32_t>(flags) & 0xFu) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent) {
  m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::SetClassIDBits(int classID) {
  m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (static_cast<uint32_t>(classID) << kClassIDShift);
}

// Runtime IDs only go down, so none is ever handed out twice. Caller holds the lock or is the only user.
void Object::AssignNextRuntimeID() {
  g_RuntimeIDCounter -= 2;
  m_InstanceID = g_RuntimeIDCounter;
  SetClassIDBits(GetClassIDVirtual());
  InsertIntoInstanceIDMap();
}

void Object::AllocateAndAssignInstanceID() {
  Mutex::AutoLock lock(ObjectRegistryLock());
  AssignNextRuntimeID();
}

void Object::AssignClassIDAndInsert() {
  SetClassIDBits(GetClassIDVirtual());
  InsertIntoInstanceIDMap();
}

void Object::InsertIntoInstanceIDMap() {
  // Marked before the map publishes the object: other threads may read its bits once they find it.
  m_Bits |= kInInstanceIDMapBit;
  if (!g_InstanceIDMap->Insert(m_InstanceID, this) && g_InstanceIDMap->Find(m_InstanceID) != this)
    m_Bits &= ~kInInstanceIDMapBit;  // the ID names another object
}

void Object::InsertIntoInstanceIDMapLocked() {
  Mutex::AutoLock lock(ObjectRegistryLock());
  InsertIntoInstanceIDMap();
}

void Object::ReserveRuntimeIDRange() {
  Mutex::AutoLock lock(ObjectRegistryLock());
  if (g_RuntimeIDCounter >= kReservedRuntimeIDCounter + 1) g_RuntimeIDCounter = kReservedRuntimeIDCounter;
}

// The lock is private to the object core, so the lock analysis cannot name it for callers.
void Object::LockObjectRegistry() ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  ObjectRegistryLock().Lock();
}
void Object::UnlockObjectRegistry() ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  ObjectRegistryLock().Unlock();
}

void Object::UnregisterObject() {
  if (m_EventList != nullptr) {
    InvokeEvent(kWillDestroyEvent);
    for (EventNode* node = m_EventList; node != nullptr;) {
      EventNode* next = node->next;
      g_EventPool->Deallocate(node);
      node = next;
    }
    m_EventList = nullptr;
  }
  if (g_InstanceIDMap != nullptr) g_InstanceIDMap->Erase(m_InstanceID);
  InstanceIDMapErased();
  m_InstanceID = 0;
  m_Bits &= ~kInInstanceIDMapBit;
}

void Object::DestructAndFree() {
  const MemLabel label = GetMemoryLabel();
  void* memory = dynamic_cast<void*>(this);
  this->~Object();
  ORVEX_FREE(label, memory);
}

Object* Object::IDToPointer(int instanceID) {
  return g_InstanceIDMap != nullptr ? g_InstanceIDMap->Find(instanceID) : nullptr;
}

void Object::PrefetchInstanceID(int instanceID) {
  if (g_InstanceIDMap != nullptr) g_InstanceIDMap->Prefetch(instanceID);
}

void Object::ExcludeLoadedInstanceIDs(int* instanceIDs, int count) {
  for (int i = 0; i < count; ++i) {
    if (i + kInstanceIDPrefetchDistance < count)
      PrefetchInstanceID(instanceIDs[i + kInstanceIDPrefetchDistance]);
    if (IDToPointer(instanceIDs[i]) != nullptr) instanceIDs[i] = 0;
  }
}

Object* InstanceIDToObject(int instanceID) {
  if (instanceID == 0) return nullptr;
  if (Object* object = Object::IDToPointer(instanceID)) return object;
  return ReadObjectFromPersistentManager(instanceID);
}

Object* InstanceIDToObjectLocked(int instanceID) {
  Object::LockObjectRegistry();
  Object* object = Object::IDToPointer(instanceID);
  Object::UnlockObjectRegistry();
  return object;
}

Object* InstanceIDToObjectThreadSafe(int instanceID) {
  if (CurrentThread::IsMainThread()) return InstanceIDToObject(instanceID);
  if (Object* object = InstanceIDToObjectLocked(instanceID)) return object;
  if (instanceID <= 0) return nullptr;
  PersistentManagerInterface* manager = GetPersistentManagerPtr();
  return manager != nullptr ? manager->LoadObjectWithoutActivation(instanceID) : nullptr;
}

bool IsObjectAvailable(int instanceID) {
  if (Object::IDToPointer(instanceID) != nullptr) return true;
  PersistentManagerInterface* manager = GetPersistentManagerPtr();
  return manager != nullptr && manager->IsObjectAvailable(instanceID);
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper) {
  if (ScriptingObjectPtr bound = GetCachedScriptingObject()) {
    // The wrapper outlives the object with its instance ID and a null pointer: scripts see a dead object.
    // Freeing the handle never destroys the wrapper here, in the middle of this object's teardown: the
    // script runtime releases it at its next safe point.
    Scripting::SetCachedPtrOnScriptingWrapper(bound, nullptr);
    m_CachedScriptingObject.store(nullptr, std::memory_order_release);
    Scripting::GCHandleFree(m_ScriptingObjectHandle);
    m_ScriptingObjectHandle = 0;
  }
  if (wrapper == nullptr) return;
  m_ScriptingObjectHandle = Scripting::GCHandleNew(wrapper);
  m_CachedScriptingObject.store(wrapper, std::memory_order_release);
}

bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper) {
  if (wrapper == nullptr) return false;
  if (Scripting::GetCachedPtrFromScriptingWrapper(wrapper) != nullptr) return true;
  // Script behaviours' wrappers are created bound; once unbound they are dead even if the ID resolves.
  Object* object = InstanceIDToObject(Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
  return object != nullptr && object->GetClassID() != ClassID::ScriptBehaviour;
}

bool Object::CompareBaseObjectsInternal(ScriptingObjectPtr a, ScriptingObjectPtr b) {
  const bool aIsNull = !IsScriptingObjectAlive(a);
  const bool bIsNull = !IsScriptingObjectAlive(b);
  if (aIsNull || bIsNull) return aIsNull && bIsNull;
  return Scripting::GetInstanceIDFromScriptingWrapper(a) == Scripting::GetInstanceIDFromScriptingWrapper(b);
}

void Object::AddEvent(ObjectEventCallback callback, void* userData) {
  ORVEX_ASSERT(g_EventPool != nullptr);
  auto* node = static_cast<EventNode*>(g_EventPool->Allocate());
  if (node == nullptr) return;
  *node = {userData, m_EventList, callback};
  m_EventList = node;
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const {
  for (const EventNode* node = m_EventList; node != nullptr; node = node->next) {
    if (node->callback == callback && node->userData == userData) return true;
  }
  return false;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData) {
  for (EventNode** link = &m_EventList; *link != nullptr; link = &(*link)->next) {
    EventNode* node = *link;
    if (node->callback == callback && node->userData == userData) {
      *link = node->next;
      g_EventPool->Deallocate(node);
      return;
    }
  }
}

void Object::InvokeEvent(int eventCode) {
  for (EventNode* node = m_EventList; node != nullptr;) {
    EventNode* next = node->next;  // the callback may remove its own node
    node->callback(node->userData, this, eventCode);
    node = next;
  }
}

int FindAllDerivedObjects(int baseClassID, std::vector<int>* instanceIDs, bool sorted) {
  return Object::FindAllDerivedObjects(baseClassID, instanceIDs, sorted);
}

int FindAllDerivedObjectPointers(int baseClassID, std::vector<Object*>* objects, bool sorted) {
  return Object::FindAllDerivedObjectPointers(baseClassID, objects, sorted);
}

int Object::FindAllDerivedObjects(int baseClassID, std::vector<int>* instanceIDs, bool sorted) {
  if (g_InstanceIDMap == nullptr) return 0;
  int found = 0;
  g_InstanceIDMap->ForEach([&](int instanceID, Object* object) {
    if (object == nullptr || !IsDerivedFrom(object->GetClassID(), baseClassID)) return;
    ++found;
    if (instanceIDs != nullptr) instanceIDs->push_back(instanceID);
  });
  if (sorted && found > 0 && instanceIDs != nullptr) std::sort(instanceIDs->begin(), instanceIDs->end());
  return found;
}

int Object::FindAllDerivedObjectPointers(int baseClassID, std::vector<Object*>* objects, bool sorted) {
  if (g_InstanceIDMap == nullptr) return 0;
  int found = 0;
  g_InstanceIDMap->ForEach([&](int, Object* object) {
    if (object == nullptr || !IsDerivedFrom(object->GetClassID(), baseClassID)) return;
    ++found;
    if (objects != nullptr) objects->push_back(object);
  });
  if (sorted && found > 0 && objects != nullptr) {
    std::sort(objects->begin(), objects->end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  }
  return found;
}

void SetDisableImmediateDestruction(int disable) {
  g_DisableImmediateDestruction = disable;
}
int GetDisableImmediateDestruction() {
  return g_DisableImmediateDestruction;
}

std::string ToLower(const std::string& text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}
