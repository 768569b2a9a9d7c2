#include "Runtime/Scripting/ScriptAssetCache.h"

#include <atomic>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace {

// The reports of the validation: script errors, logged as errors.
constexpr int kScriptErrorMode = kLogScriptCompileError | kLogLog;
constexpr char kReportFile[] = "Runtime/Scripting/ScriptAssetCache";
constexpr uint32_t kKeySeed = 0xD00DD00D;
constexpr char kMissingClassKey[] = "ClassNotFound";

// The method looked up for each fixed entry of the table.
constexpr const char* kFixedMethodNames[kScriptMessageMethods] = {"Update",
                                                                  "LateUpdate",
                                                                  "FixedUpdate",
                                                                  "Awake",
                                                                  "Start",
                                                                  "Main",
                                                                  "OnRenderObject",
                                                                  "OnEnable",
                                                                  "OnDisable",
                                                                  "OnDisableINTERNAL",
                                                                  "Start",
                                                                  "Main",
                                                                  "OnRenderImage",
                                                                  "OnDrawGizmos",
                                                                  "OnGUI",
                                                                  "OnValidate",
                                                                  "OnSerializeNetworkView",
                                                                  "OnNetworkInstantiate",
                                                                  "OnDestroy",
                                                                  "OnAudioFilterRead",
                                                                  "OnDidApplyAnimationProperties"};

std::atomic<RPCMethodNameCallback> g_RPCMethodNameCallback{nullptr};

ScriptCacheMap* GetScriptCacheMap() {
  ScriptingManager* manager = GetScriptingManager();
  return manager != nullptr ? &manager->GetScriptCaches() : nullptr;
}

std::string KeyOf(const zemra::ClassInfo* klass) {
  if (klass == nullptr) return kMissingClassKey;
  return FormatString("%s:%s:%s", Scripting::ClassGetAssemblyName(klass), Scripting::ClassGetNamespace(klass),
                      Scripting::ClassGetName(klass));
}

bool ReturnsEnumerator(const zemra::MethodInfo* method) {
  const zemra::ClassInfo* enumerator = Scripting::GetCommonScriptingClasses().iEnumerator;
  return enumerator != nullptr &&
         Scripting::TypeGetClassOrElementClass(Scripting::MethodGetReturnType(method)) == enumerator;
}

// The parameter's own class: an array parameter gives its array class (float[] for OnAudioFilterRead), so it
// is compared with the expected array class rather than with its element class.
const zemra::ClassInfo* ParameterClass(const zemra::MethodInfo* method, int index) {
  return Scripting::ClassFromTypeDescriptor(Scripting::MethodGetParameterType(method, index));
}

}  // namespace

// Named, not anonymous: the cache's builder, a friend of the cache and so not internal, holds one.
namespace script_asset_cache {

// Reports of a build, held back until the build is known to be the one that is kept: a class built twice at
// once (main and loading thread) is reported once.
class Reports {
 public:
  void Add(std::string text) { m_Texts.push_back(std::move(text)); }
  void Emit(int contextInstanceID) const {
    const ScriptingManager* manager = GetScriptingManager();
    const int identifier = manager != nullptr ? manager->GetInstanceID() : 0;
    for (const std::string& text : m_Texts)
      DebugLogMessage(text.c_str(), 0, kReportFile, 0, kScriptErrorMode, contextInstanceID, identifier);
  }

 private:
  std::vector<std::string> m_Texts;
};

}  // namespace script_asset_cache

namespace {

using script_asset_cache::Reports;

bool CheckParameters(const zemra::MethodInfo* method, const zemra::ClassInfo* klass,
                     const zemra::ClassInfo* const* expected, int count, Reports& reports) {
  const char* className = Scripting::ClassGetName(klass);
  const char* methodName = Scripting::MethodGetName(method);
  if (Scripting::MethodGetParameterCount(method) != count) {
    reports.Add(FormatString("%sThe function must have exactly %i parameters.\n%s",
                             FormatString("Script error (%s): %s.\n", className, methodName).c_str(), count,
                             "The function will be ignored."));
    return false;
  }
  const zemra::ClassInfo* systemObject = Scripting::GetCommonScriptingClasses().systemObject;
  bool matches = true;
  for (int i = 0; i < count; ++i) {
    const zemra::ClassInfo* parameter = ParameterClass(method, i);
    if (parameter != systemObject && !Scripting::IsSubclassOf(expected[i], parameter)) matches = false;
  }
  if (matches) return true;
  std::string names;
  for (int i = 0; i < count; ++i) {
    if (i > 0) names += " and ";
    names += Scripting::ClassGetName(expected[i]);
  }
  reports.Add(FormatString("Script error(%s): %s.\n", className, methodName) +
              "The function parameters have to be of type: " + names + ".\nThe function will be ignored.");
  return false;
}

}  // namespace

// Builds one cache: the script type, the method map, the fixed entries and the message entries.
class ScriptAssetCacheBuilder {
 public:
  ScriptAssetCacheBuilder(const zemra::ClassInfo* klass, Reports& reports)
      : m_Class(klass), m_Reports(reports), m_Common(Scripting::GetCommonScriptingClasses()) {}

  ScriptAssetCache* Build(std::string key) {
    const auto hash = MurmurHash2(key.data(), key.size(), kKeySeed);
    auto* cache = ORVEX_NEW(ScriptAssetCache, kMemScriptManager, m_Class, std::move(key), hash);
    cache->m_ScriptType = ClassifyScriptType();
    if (!IsUsableScriptType(cache->m_ScriptType)) return cache;
    CollectMethods(*cache);
    cache->m_Methods.assign(kScriptMessageMethods + MessageCount(), nullptr);
    for (int index = 0; index < kScriptMessageMethods; ++index)
      cache->m_Methods[static_cast<size_t>(index)] = ValidateFixedEntry(*cache, index);
    ValidateMessageEntries(*cache);
    ReportRemoteProcedures(*cache);
    return cache;
  }

 private:
  int ClassifyScriptType() const {
    if (m_Class == nullptr) return kScriptTypeClassNotFound;
    if (Scripting::ClassIsAbstract(m_Class)) return kScriptTypeAbstract;
    if (Scripting::ClassIsGeneric(m_Class)) return kScriptTypeGeneric;
    if (Scripting::IsSubclassOf(m_Class, m_Common.scriptBehaviour)) return kScriptTypeBehaviour;
    if (Scripting::IsSubclassOf(m_Class, m_Common.scriptableObject)) return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
  }

  static int MessageCount() {
    return IsMessageHandlerAvailable() ? GetMessageHandler().GetMessageCount() : 0;
  }

  // The class's instance methods, then its bases', each name taken by the first method found.
  void CollectMethods(ScriptAssetCache& cache) const {
    for (const zemra::ClassInfo* klass = m_Class; klass != nullptr;
         klass = Scripting::ClassGetParent(klass)) {
      std::vector<const zemra::MethodInfo*> methods;
      Scripting::ClassGetMethods(klass, methods);
      for (const zemra::MethodInfo* method : methods) {
        if (Scripting::MethodIsInstance(method))
          cache.m_MethodsByName.try_emplace(Scripting::MethodGetName(method), method);
      }
    }
  }

  const zemra::MethodInfo* ValidateFixedEntry(const ScriptAssetCache& cache, int index) {
    const char* name = kFixedMethodNames[index];
    const zemra::MethodInfo* method = cache.FindMethodByName(name);
    if (method == nullptr) return nullptr;
    const int parameterCount = Scripting::MethodGetParameterCount(method);
    switch (index) {
      case kScriptOnRenderImage: {
        const zemra::ClassInfo* expected[] = {m_Common.renderTexture, m_Common.renderTexture};
        return Checked(method, expected, 2);
      }
      case kScriptOnSerializeNetworkView: {
        const zemra::ClassInfo* expected[] = {m_Common.bitStream, m_Common.networkMessageInfo};
        return Checked(method, expected, parameterCount == 1 ? 1 : 2);
      }
      case kScriptOnNetworkInstantiate: {
        const zemra::ClassInfo* expected[] = {m_Common.networkMessageInfo};
        return Checked(method, expected, 1);
      }
      case kScriptOnAudioFilterRead: {
        const zemra::ClassInfo* expected[] = {m_Common.floatArray, m_Common.systemInt32};
        return Checked(method, expected, 2);
      }
      default:
        break;
    }
    const std::string prefix =
        std::string("Script error (") + Scripting::ClassGetName(m_Class) + "): " + name;
    if (parameterCount != 0) {
      m_Reports.Add(prefix + "() can not take parameters.");
      return nullptr;
    }
    if (!ReturnsEnumerator(method)) return method;
    if (index == kScriptStartOrCoroutine || index == kScriptMainOrCoroutine) return method;
    if (index != kScriptStart && index != kScriptMain) m_Reports.Add(prefix + "() can not be a coroutine.");
    return nullptr;
  }

  const zemra::MethodInfo* Checked(const zemra::MethodInfo* method, const zemra::ClassInfo* const* expected,
                                   int count) {
    return CheckParameters(method, m_Class, expected, count, m_Reports) ? method : nullptr;
  }

  void ValidateMessageEntries(ScriptAssetCache& cache) {
    const int count = MessageCount();
    for (int id = 0; id < count; ++id) {
      const MessageIdentifier message = GetMessageHandler().MessageIDToMessageIdentifier(id);
      if ((message.options & MessageIdentifier::kSendToScripts) == 0) continue;
      const zemra::MethodInfo* method = cache.FindMethodByName(message.messageName);
      if (method != nullptr && AcceptsMessage(method, message))
        cache.m_Methods[static_cast<size_t>(kScriptMessageMethods + id)] = method;
    }
  }

  bool AcceptsMessage(const zemra::MethodInfo* method, const MessageIdentifier& message) {
    const std::string heading = std::string("Script error: ") + message.messageName + "\n";
    const int parameterCount = Scripting::MethodGetParameterCount(method);
    if (parameterCount == 0) return true;
    if (parameterCount >= 2) {
      m_Reports.Add(heading + "The message must have 0 or 1 parameters.\nThe message will be ignored.");
      return false;
    }
    if (message.parameterType == kNoParameter) {
      m_Reports.Add(heading + "The message may not have any parameters.\nThe message will be ignored.");
      return false;
    }
    if (AcceptsParameter(ParameterClass(method, 0), message)) return true;
    m_Reports.Add(heading + "This message parameter has to be of type: " + ExpectedTypeName(message) +
                  "\nThe message will be ignored.");
    return false;
  }

  bool AcceptsParameter(const zemra::ClassInfo* parameter, const MessageIdentifier& message) const {
    if (parameter == nullptr) return false;
    const int expected = message.parameterType;
    if (message.scriptParameterName != nullptr && m_Common.object != nullptr &&
        parameter == Scripting::ClassFromName(Scripting::ClassGetImage(m_Common.object), "OrvexEngine",
                                              message.scriptParameterName))
      return true;
    if (parameter == m_Common.systemObject) return true;
    if (expected == kCollision2DParameter) return parameter == m_Common.collision2D;
    if (expected == kCollisionParameter) return parameter == m_Common.collision;
    if (expected == kScriptObjectParameter) return true;
    if (IsRegisteredClassID(expected)) {
      const int parameterClassID = Scripting::GetClassIDForManagedClass(parameter);
      if (parameterClassID != -1 && Object::IsDerivedFrom(expected, parameterClassID)) return true;
    }
    return (parameter == m_Common.systemBoolean && expected == kBoolParameter) ||
           (parameter == m_Common.systemInt32 && expected == kIntParameter) ||
           (parameter == m_Common.systemSingle && expected == kFloatParameter);
  }

  static bool IsRegisteredClassID(int classID) { return Object::GetClassInfo(classID) != nullptr; }

  static std::string ExpectedTypeName(const MessageIdentifier& message) {
    if (message.parameterType == kCollision2DParameter) return "Collision2D";
    if (message.parameterType == kCollisionParameter) return "Collision";
    if (IsRegisteredClassID(message.parameterType)) return Object::ClassIDToString(message.parameterType);
    return message.scriptParameterName != nullptr ? message.scriptParameterName : "";
  }

  void ReportRemoteProcedures(const ScriptAssetCache& cache) const {
    const RPCMethodNameCallback callback = g_RPCMethodNameCallback.load(std::memory_order_acquire);
    if (callback == nullptr || m_Common.rpc == nullptr) return;
    for (const auto& [name, method] : cache.m_MethodsByName) {
      if (Scripting::MethodHasAttribute(method, m_Common.rpc)) callback(name.c_str());
    }
  }

  const zemra::ClassInfo* m_Class;
  Reports& m_Reports;
  const CommonScriptingClasses& m_Common;
};

ScriptAssetCache::ScriptAssetCache(const zemra::ClassInfo* klass, std::string key, uint32_t keyHash)
    : m_Class(klass), m_Key(std::move(key)), m_KeyHash(keyHash) {}

ScriptAssetCache::~ScriptAssetCache() {
  SerializationCommandCache::Free(m_SerializationCommands.load(std::memory_order_acquire));
}

const zemra::MethodInfo* ScriptAssetCache::FindMethodByName(std::string_view name) const {
  const auto found = m_MethodsByName.find(name);
  return found != m_MethodsByName.end() ? found->second : nullptr;
}

void ScriptAssetCache::Release(ScriptAssetCache* cache) {
  if (cache == nullptr) return;
  ScriptCacheMap* map = GetScriptCacheMap();
  const bool last = map != nullptr ? map->ReleaseReference(cache)
                                   : cache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
  if (last) ORVEX_DELETE(cache, kMemScriptManager);
}

std::string ScriptAssetCache::FormatScriptTypeError(int type, const char* className) {
  const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
  switch (type) {
    case kScriptTypeNotDerived:
      return FormatString("The class named '%s' is not derived from ScriptBehaviour or ScriptableObject!",
                          name);
    case kScriptTypeAbstract:
      return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeGeneric:
      return FormatString("The class named '%s' is generic. Generic ScriptBehaviours are not supported!",
                          name);
    case kScriptTypeClassNotFound:
      return "The referenced script on this Behaviour is missing!";
    default:
      return std::string();
  }
}

ScriptCacheMap::~ScriptCacheMap() {
  std::map<std::string, ScriptAssetCache*, std::less<>> caches;
  {
    Mutex::AutoLock lock(m_Mutex);
    caches.swap(m_Caches);
  }
  for (const auto& [key, cache] : caches) {
    if (cache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
      ORVEX_DELETE(cache, kMemScriptManager);
  }
}

ScriptAssetCache* ScriptCacheMap::Acquire(std::string_view key) {
  Mutex::AutoLock lock(m_Mutex);
  const auto found = m_Caches.find(key);
  if (found == m_Caches.end()) return nullptr;
  found->second->Retain();
  return found->second;
}

ScriptAssetCache* ScriptCacheMap::AddOrAcquire(ScriptAssetCache* cache) {
  Mutex::AutoLock lock(m_Mutex);
  ScriptAssetCache* entered = m_Caches.try_emplace(cache->GetKey(), cache).first->second;
  entered->Retain();
  return entered;
}

// Under the lock nobody can find the cache and retain it meanwhile, so a count of one after the decrement
// is the map's own reference when the map lists this cache.
bool ScriptCacheMap::ReleaseReference(ScriptAssetCache* cache) {
  Mutex::AutoLock lock(m_Mutex);
  int32_t left = cache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 1) {
    const auto found = m_Caches.find(cache->GetKey());
    if (found != m_Caches.end() && found->second == cache) {
      m_Caches.erase(found);
      left = cache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
  }
  return left == 0;
}

size_t ScriptCacheMap::GetCount() {
  Mutex::AutoLock lock(m_Mutex);
  return m_Caches.size();
}

ScriptAssetCache* BuildScriptAssetCache(const zemra::ClassInfo* klass, bool /*isEditorScript*/,
                                        Object* context) {
  std::string key = KeyOf(klass);
  ScriptCacheMap* map = GetScriptCacheMap();
  if (map != nullptr) {
    if (ScriptAssetCache* shared = map->Acquire(key)) return shared;
  }
  Reports reports;
  ScriptAssetCache* cache = ScriptAssetCacheBuilder(klass, reports).Build(std::move(key));
  if (map != nullptr) {
    ScriptAssetCache* entered = map->AddOrAcquire(cache);
    if (entered != cache) {
      ORVEX_DELETE(cache, kMemScriptManager);
      return entered;
    }
  }
  reports.Emit(context != nullptr ? context->GetInstanceID() : 0);
  return cache;
}

void SetRPCMethodNameCallback(RPCMethodNameCallback callback) {
  g_RPCMethodNameCallback.store(callback, std::memory_order_release);
}
