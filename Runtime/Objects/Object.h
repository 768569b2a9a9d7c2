#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Objects/ScriptingTypes.h"

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// How Object::Produce registers what it creates.
enum ObjectCreationMode : int {
  kCreateObjectDefault = 0,            // main thread: insert into the instance-ID map under the registry lock
  kCreateObjectFromLoadingThread = 1,  // not inserted; the persistent manager inserts it on integration
  kCreateObjectCallerHoldsLock = 2,    // inserted without taking the lock
};

// Event codes sent to an object's event callbacks. Other codes belong to the classes that send them.
enum ObjectEventCode : int {
  kBecameVisibleEvent = 0,
  kBecameInvisibleEvent = 1,
  kWillDestroyEvent = 2,
  kAnimationEvent = 3,
};

// Why Object::AwakeFromLoad runs. Bit 0 marks an object read from a file, bit 1 one read on the loading
// thread; objects integrated after a threaded load get both.
enum AwakeFromLoadMode : int {
  kAwakeDefault = 0,
  kAwakeFromFile = 1,
  kAwakeFromLoadingThread = 2,
  kAwakeAfterThreadedLoad = 3,
  kAwakeCreatedOrCloned = 4,
  kAwakeActivated = 8,
};

// The hide flag that keeps an object out of saved data; level loads and the asset collector keep such
// objects alive.
inline constexpr int kHideFlagDontSave = 4;

class Object;
using ObjectEventCallback = void (*)(void* userData, Object* sender, int eventCode);
// Makes an instance of the class (the class ID tells a placeholder which class it stands for).
using ObjectFactory = Object* (*)(int classID, MemLabel label, ObjectCreationMode mode);
using ClassCallback = void (*)();

// What the class registry knows of one class.
struct ClassInfo {
  ClassInfo* base = nullptr;  // null for Object
  ObjectFactory factory = nullptr;
  int classID = 0;
  std::string name;
  int size = 0;
  bool isAbstract = false;
  bool isPlaceholder = false;  // no library wrote the class: see ClassRegistration.h
};

namespace ObjectInternal {
inline constexpr int kClassIDLimit = 236;
// Bit (derived * 236 + base) says whether class `derived` is `base` or one of its descendants.
extern uint32_t g_DerivationMatrix[(kClassIDLimit * kClassIDLimit + 31) / 32];
// Moves on every erase from the instance-ID map (and when the map is made or freed). An insert never
// replaces an entry, so an object found in the map stays found until this moves. Changed only by the map's
// writers, which are serialised like the map itself.
extern std::atomic<uint32_t> g_InstanceIDMapErasures;
}  // namespace ObjectInternal

// The root of every engine object: assets, game objects, components and managers. An object carries an
// instance ID (its identity across saving and loading), its class ID and the memory label it was
// allocated under, a list of event callbacks and its cached managed wrapper. Objects are created with
// Object::Produce, found again by instance ID and destroyed with UnregisterObject and DestructAndFree.
//
// Instance IDs: 0 is null; positive even IDs name objects of serialized files; negative even IDs name
// objects created at run time (-12, -14, ... from one process-wide counter); odd values never name an
// object, they mark the instance-ID form of a tagged reference.
class Object {
 public:
  static constexpr int kClassID = 0;
  static const char* GetClassStringStatic() { return "Object"; }
  static void InitializeClassInfo();

  explicit Object(MemLabel label);
  // Releases the cached managed wrapper.
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual bool MainThreadCleanup() { return false; }
  virtual void AwakeFromLoad(int /*awakeMode*/) {}
  virtual void AwakeFromLoadThreaded() {}
  virtual void CheckConsistency() {}
  virtual void Reset() {}
  virtual void SetDefaults() {}
  virtual const char* GetName() const { return ""; }
  virtual void SetName(const char*) {}
  // A fixed answer per class, for reference tracing.
  virtual bool IsExemptClass() const { return false; }
  virtual void SetHideFlags(int flags);
  virtual int GetRuntimeMemorySize() const { return 0; }
  virtual int GetClassIDVirtual() const { return kClassID; }
  // True only where the field list depends on the instance (script behaviours).
  virtual bool HasInstanceDependentLayout() const { return false; }
  // The four transfer kinds of the class's Transfer routine. Object itself has no fields.
  virtual void TransferWrite(BinaryWriteTransfer&) {}
  virtual void TransferRead(BinaryReadTransfer&) {}
  virtual void TransferRemap(PPtrRemapTransfer&) {}
  virtual void TransferTypeTree(TypeTreeTransfer&) {}
  template <class TransferFunction>
  void Transfer(TransferFunction&) {}

  int GetInstanceID() const { return m_InstanceID; }
  // For the persistent manager, before AssignClassIDAndInsert.
  void SetInstanceID(int instanceID) {
    m_InstanceID = instanceID;
    m_Bits &= ~kInInstanceIDMapBit;  // the map names the object, if at all, under its former ID
  }
  // The class-ID bits, written when the object is registered.
  int GetClassID() const { return static_cast<int>(m_Bits >> kClassIDShift); }
  const char* GetClassName() const;
  MemLabel GetMemoryLabel() const { return static_cast<MemLabel>(m_Bits & kMemLabelMask); }
  bool IsRootAllocation() const { return (m_Bits & kRootAllocationBit) != 0; }
  int GetHideFlags() const { return static_cast<int>((m_Bits & kHideFlagsMask) >> kHideFlagsShift); }
  bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
  void SetIsPersistent(bool persistent);
  // True while the instance-ID map names this object under its instance ID: the answer of a look-up of the
  // object's own ID, without the look-up.
  bool IsInInstanceIDMap() const { return (m_Bits & kInInstanceIDMapBit) != 0; }

  // Registration in the instance-ID map.
  void AllocateAndAssignInstanceID();
  void AssignClassIDAndInsert();
  void InsertIntoInstanceIDMap();
  void InsertIntoInstanceIDMapLocked();
  // Sends kWillDestroyEvent, frees the event list, leaves the map, clears the ID. Caller holds the lock.
  void UnregisterObject();
  // Destroys and frees under the label the object was allocated with.
  void DestructAndFree();
  // Destruction of single objects (DestroyObject.cpp). DeleteObject unregisters, destroys and frees; its
  // caller holds the registry lock. DestroySingleObject first detaches a persistent object from its file.
  // All ignore null.
  static void DestroySingleObject(Object* object);
  static void DeleteObject(Object* object);
  static void DeleteObjectLocked(Object* object);
  static void DestroyByInstanceID(int instanceID);

  // Lookup without loading; null when absent or before the map exists. No lock.
  static Object* IDToPointer(int instanceID);
  // A hint for loops over many IDs: call it a few IDs ahead of their lookups (kInstanceIDPrefetchDistance).
  static void PrefetchInstanceID(int instanceID);
  static constexpr int kInstanceIDPrefetchDistance = 8;
  // Clears every ID of the list whose object is in memory, leaving those the persistent manager must load.
  static void ExcludeLoadedInstanceIDs(int* instanceIDs, int count);
  static void LockObjectRegistry();
  static void UnlockObjectRegistry();
  // Called once the global managers are loaded: later runtime IDs are -10002 and below.
  static void ReserveRuntimeIDRange();

  // Managed wrapper.
  void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
  // Any thread may read the wrapper without a lock (the wrapper fast path); binding publishes it under the
  // registry lock, so the read acquires what the bind released.
  ScriptingObjectPtr GetCachedScriptingObject() const {
    return m_CachedScriptingObject.load(std::memory_order_acquire);
  }
  uint64_t GetScriptingObjectHandle() const { return m_ScriptingObjectHandle; }
  // Script equality of engine objects: a destroyed object equals null.
  static bool CompareBaseObjectsInternal(ScriptingObjectPtr a, ScriptingObjectPtr b);

  // Event callbacks, called last-added first. AddEvent does not check for duplicates.
  void AddEvent(ObjectEventCallback callback, void* userData);
  bool HasEvent(ObjectEventCallback callback, void* userData) const;
  void RemoveEvent(ObjectEventCallback callback, void* userData);
  void InvokeEvent(int eventCode);

  // Class registry.
  // A written class's record. The placeholder factory, if any, produces the placeholders of classes below
  // it that no library wrote, each an instance of a C++ class derived from this one.
  static void RegisterClass(int classID, ClassCallback registerInfo, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup,
                            ObjectFactory placeholderFactory = nullptr, int placeholderSize = 0);
  // Stands in for a class of the class list that no library registered, produced through the placeholder
  // factory of its nearest written ancestor.
  static void RegisterPlaceholderClass(int classID);
  static bool IsClassRegistered(int classID);
  static void RegisterClassInfo(int classID, int baseClassID, const char* name, int size,
                                ObjectFactory factory, bool isAbstract);
  static const ClassInfo* GetClassInfo(int classID);
  static const char* ClassIDToString(int classID);
  static int StringToClassID(const char* name);
  static int StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
  static int GetSuperClassID(int classID);
  static bool IsDerivedFrom(int derivedClassID, int baseClassID) {
    if (static_cast<unsigned>(derivedClassID) >= ObjectInternal::kClassIDLimit ||
        static_cast<unsigned>(baseClassID) >= ObjectInternal::kClassIDLimit)
      return false;
    const unsigned bit = static_cast<unsigned>(derivedClassID * ObjectInternal::kClassIDLimit + baseClassID);
    return (ObjectInternal::g_DerivationMatrix[bit >> 5] >> (bit & 31)) & 1u;
  }
  static void FindAllDerivedClasses(int baseClassID, std::vector<int>& classIDs, bool onlyNonAbstract);
  static int FindAllDerivedObjects(int baseClassID, std::vector<int>* instanceIDs, bool sorted);
  static int FindAllDerivedObjectPointers(int baseClassID, std::vector<Object*>* objects, bool sorted);
  static Object* Produce(int classID, int instanceID, MemLabel label, ObjectCreationMode mode);

  static void InitializeAllClasses();
  static void CallInitializeClass();
  static void CallPostInitializeClass();
  static void CleanupAllClasses();

  // Creates the class tables, the instance-ID map and the event pool (the object core's runtime
  // initialiser; runs once, later calls do nothing) and frees them again.
  static void StaticInitialize();
  static void StaticDestroy();

 private:
  static constexpr uint32_t kMemLabelMask = 0x1FFF;
  static constexpr uint32_t kRootAllocationBit = 1u << 13;
  static constexpr uint32_t kInInstanceIDMapBit = 1u << 14;
  static constexpr uint32_t kHideFlagsShift = 15;
  static constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
  static constexpr uint32_t kPersistentBit = 1u << 19;
  static constexpr uint32_t kClassIDShift = 20;

  struct EventNode;

  void SetClassIDBits(int classID);
  void AssignNextRuntimeID();

  int m_InstanceID = 0;
  uint32_t m_Bits = 0;
  EventNode* m_EventList = nullptr;
  uint64_t m_ScriptingObjectHandle = 0;
  std::atomic<ScriptingObjectPtr> m_CachedScriptingObject{nullptr};
};

// Script code and message handlers that an operation calls out to may destroy the objects the operation
// works on, freeing them. Take a watch on such an object before calling out and ask it afterwards: an
// object whose instance ID no longer names it is gone, and the operation stops quietly. Every such check
// goes through this one type.
class DestructionWatch {
 public:
  // The object is alive as the watch starts: whether its ID names it is known without asking the map.
  explicit DestructionWatch(const Object& object)
      : m_Object(&object),
        m_InstanceID(object.GetInstanceID()),
        m_CheckedAtErasures(ObjectInternal::g_InstanceIDMapErasures.load(std::memory_order_relaxed)),
        m_KnownAlive(object.IsInInstanceIDMap()) {}
  // A watch on no object: nothing to destroy.
  explicit DestructionWatch(const Object* object)
      : m_Object(object), m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {
    if (object == nullptr) return;
    m_CheckedAtErasures = ObjectInternal::g_InstanceIDMapErasures.load(std::memory_order_relaxed);
    m_KnownAlive = object->IsInInstanceIDMap();
  }
  // An object found alive stays alive until something is erased from the map: an operation checks several
  // times, and most of its call-outs destroy nothing (though they often create objects).
  bool Destroyed() const {
    const uint32_t erasures = ObjectInternal::g_InstanceIDMapErasures.load(std::memory_order_relaxed);
    if (m_KnownAlive && erasures == m_CheckedAtErasures) return false;
    m_KnownAlive = Object::IDToPointer(m_InstanceID) == m_Object;
    m_CheckedAtErasures = erasures;
    return !m_KnownAlive;
  }

 private:
  const Object* m_Object;
  int m_InstanceID;
  mutable uint32_t m_CheckedAtErasures = 0;
  mutable bool m_KnownAlive = false;
};

// Dereferences an instance ID: the object in memory, else whatever the persistent manager loads for a
// positive ID; null for 0, for destroyed runtime objects and for IDs nothing can load. Main thread only.
Object* InstanceIDToObject(int instanceID);
// Map lookup under the registry lock, no loading.
Object* InstanceIDToObjectLocked(int instanceID);
// Any thread: on the main thread InstanceIDToObject; elsewhere a locked lookup, then a load without
// activation.
Object* InstanceIDToObjectThreadSafe(int instanceID);
bool IsObjectAvailable(int instanceID);
bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper);

// The same as the Object:: forms, on the process-wide map.
int FindAllDerivedObjects(int baseClassID, std::vector<int>* instanceIDs, bool sorted);
int FindAllDerivedObjectPointers(int baseClassID, std::vector<Object*>* objects, bool sorted);

// Immediate destruction is refused while physics or animation dispatch calls into scripts.
void SetDisableImmediateDestruction(int disable);
int GetDisableImmediateDestruction();

// Lowers the ASCII letters A-Z; every other byte is unchanged.
std::string ToLower(const std::string& text);
