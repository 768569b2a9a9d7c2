#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"

class Object;
class SerializationCommandCache;
namespace zemra {
class ClassInfo;
class MethodInfo;
}  // namespace zemra

// What a script class is to the engine. 0 and 1 are usable; the negative values say why a class is not.
enum ScriptType : int32_t {
  kScriptTypeBehaviour = 0,         // derived from the managed ScriptBehaviour
  kScriptTypeScriptableObject = 1,  // derived from the managed ScriptableObject
  kScriptTypeNotBuilt = -1,         // no cache yet
  kScriptTypeNotDerived = -2,
  kScriptTypeAbstract = -4,  // interfaces included
  kScriptTypeGeneric = -6,
  kScriptTypeClassNotFound = -7,
};

inline bool IsUsableScriptType(int type) {
  return type == kScriptTypeBehaviour || type == kScriptTypeScriptableObject;
}

// The methods the engine calls by message, by their index in a cache's method table; from
// kScriptMessageMethods on, one entry per engine message (message ID i at kScriptMessageMethods + i).
enum ScriptMethodIndex : int {
  kScriptUpdate = 0,
  kScriptLateUpdate = 1,
  kScriptFixedUpdate = 2,
  kScriptAwake = 3,
  kScriptStart = 4,  // a Start that is no coroutine; every Start is also at kScriptStartOrCoroutine
  kScriptMain = 5,
  kScriptOnRenderObject = 6,
  kScriptOnEnable = 7,
  kScriptOnDisable = 8,
  kScriptOnDisableInternal = 9,
  kScriptStartOrCoroutine = 10,
  kScriptMainOrCoroutine = 11,
  kScriptOnRenderImage = 12,
  kScriptOnDrawGizmos = 13,
  kScriptOnGUI = 14,
  kScriptOnValidate = 15,
  kScriptOnSerializeNetworkView = 16,
  kScriptOnNetworkInstantiate = 17,
  kScriptOnDestroy = 18,
  kScriptOnAudioFilterRead = 19,
  kScriptOnDidApplyAnimationProperties = 20,
  kScriptMessageMethods = 21,
};

// Everything the engine computes once per script class and shares between all the scripts and behaviours of
// the class: the class, its kind, the table of methods the engine calls by message (validated; an empty entry
// means the class has no usable method of that kind) and the first method of each name. Made by
// BuildScriptAssetCache and never changed afterwards; reference counted, so any thread may hold one.
class ScriptAssetCache {
 public:
  // Made by BuildScriptAssetCache with one reference; freed by the last Release.
  ScriptAssetCache(const zemra::ClassInfo* klass, std::string key, uint32_t keyHash);
  ~ScriptAssetCache();
  ScriptAssetCache(const ScriptAssetCache&) = delete;
  ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;

  const zemra::ClassInfo* GetClass() const { return m_Class; }
  int GetScriptType() const { return m_ScriptType; }
  // The whole table (kScriptMessageMethods + the engine's message count entries); empty for unusable types.
  const std::vector<const zemra::MethodInfo*>& GetMethods() const { return m_Methods; }
  // Null for an empty entry or an index beyond the table.
  const zemra::MethodInfo* GetMethod(int index) const {
    return static_cast<size_t>(index) < m_Methods.size() ? m_Methods[static_cast<size_t>(index)] : nullptr;
  }
  // The first instance method of that name in the class or its bases (derived classes first); null when none.
  const zemra::MethodInfo* FindMethodByName(std::string_view name) const;
  // "assembly:namespace:class", or "ClassNotFound" for the cache of every missing class.
  const std::string& GetKey() const { return m_Key; }
  uint32_t GetKeyHash() const { return m_KeyHash; }

  // Where the serialization command lists of the class are published once (SerializationCommandCache);
  // freed with the cache.
  std::atomic<SerializationCommandCache*>& GetSerializationCommandsSlot() { return m_SerializationCommands; }

  void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference. When only the scripting manager's map still holds the cache, the map lets go too,
  // so the next request for the class builds (and reports) afresh.
  static void Release(ScriptAssetCache* cache);
  int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

  // The text of an unusable script type for a class ("Unknown" when the name is empty); empty for 0 and 1.
  static std::string FormatScriptTypeError(int type, const char* className);

 private:
  friend class ScriptAssetCacheBuilder;
  friend class ScriptCacheMap;

  std::atomic<int32_t> m_RefCount{1};
  const zemra::ClassInfo* m_Class;
  int32_t m_ScriptType = kScriptTypeNotBuilt;
  std::vector<const zemra::MethodInfo*> m_Methods;
  std::map<std::string, const zemra::MethodInfo*, std::less<>> m_MethodsByName;
  std::string m_Key;
  uint32_t m_KeyHash;
  std::atomic<SerializationCommandCache*> m_SerializationCommands{nullptr};
};

// The caches of the classes in use, by the class's full identity (its key text, never only a hash of it), so
// that every script and behaviour of a class shares one. The scripting manager keeps it; the main thread and
// the loading thread both build caches, hence the lock.
class ScriptCacheMap {
 public:
  ScriptCacheMap() = default;
  // Lets go of the map's references; caches still held elsewhere live on, unshared.
  ~ScriptCacheMap();
  ScriptCacheMap(const ScriptCacheMap&) = delete;
  ScriptCacheMap& operator=(const ScriptCacheMap&) = delete;

  // The cache of the key with one more reference for the caller, or null when the map has none.
  ScriptAssetCache* Acquire(std::string_view key);
  // Enters a new cache (the map keeps the reference it was made with) and returns it with a reference for
  // the caller; when another thread entered one for the key first, returns that one instead, retained.
  ScriptAssetCache* AddOrAcquire(ScriptAssetCache* cache);
  // The last step of ScriptAssetCache::Release while the map exists: drops the caller's reference and, when
  // only the map's remains, the map's too. True when the cache must be destroyed.
  bool ReleaseReference(ScriptAssetCache* cache);
  size_t GetCount();

 private:
  Mutex m_Mutex;
  std::map<std::string, ScriptAssetCache*, std::less<>> m_Caches ORVEX_GUARDED_BY(m_Mutex);
};

// The cache of a class (null: a missing class), built and validated on first request, else the one already
// shared. Validation reports wrong message signatures with the context object (null: none). The result
// carries one reference for the caller (ScriptAssetCache::Release). Main thread or loading thread.
ScriptAssetCache* BuildScriptAssetCache(const zemra::ClassInfo* klass, bool isEditorScript, Object* context);

// Told the name of every method that carries the RPC attribute when a cache is built (the legacy
// networking collects its remote procedures this way); null removes it.
using RPCMethodNameCallback = void (*)(const char* name);
void SetRPCMethodNameCallback(RPCMethodNameCallback callback);
