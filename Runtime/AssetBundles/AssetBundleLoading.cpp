#include "Runtime/AssetBundles/AssetBundleLoading.h"

#include <atomic>
#include <cstring>
#include <set>
#include <vector>

#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/WebFiles/RedactURL.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Runtime/WebFiles/FileStream.h"

namespace {

constexpr char kNotAValidBundle[] = "The orvex3d file is not a valid asset bundle.";

std::atomic<ScriptSerializationHashSource> g_ScriptHashSource{nullptr};
std::atomic<RuntimeClassHashSource> g_ClassHashSource{nullptr};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, strlen(prefix), prefix) == 0;
}

// The bundle's files in one of the forms the data tools write: a player build's scene first or second, or a
// custom bundle.
bool HasBundleFileNames(const std::vector<WebFileEntry>& files) {
  if (files.empty()) return false;
  return StartsWith(files[0].name, "BuildPlayer-") ||
         (files.size() >= 2 && StartsWith(files[1].name, "BuildPlayer-")) ||
         StartsWith(files[0].name, "CustomAssetBundle") || StartsWith(files[0].name, "CAB");
}

// Registers every file in memory, or none: the already-loaded test and the registrations are one step under
// the persistent manager's lock. The error to report, or empty.
std::string RegisterMemoryFiles(PersistentManager& manager, const std::vector<WebFileEntry>& files,
                                const std::string& shownName) {
  manager.Lock();
  for (const WebFileEntry& file : files) {
    if (manager.IsStreamLoaded(file.name)) {
      manager.Unlock();
      return FormatString(
          "The asset bundle '%s' can't be loaded because another asset bundle with the same files "
          "are already loaded",
          shownName.c_str());
    }
  }
  for (const WebFileEntry& file : files) {
    // The file lies in the download's blocks from its start up to its end.
    if (file.blocks == nullptr || file.end < file.start ||
        !manager.LoadStreamFromMemory(file.name, file.blocks, file.start, file.end)) {
      manager.Unlock();
      return FormatString(
          "The asset bundle '%s' can't be loaded because it was not built with the right version or "
          "build target.",
          shownName.c_str());
    }
  }
  manager.Unlock();
  return std::string();
}

AssetBundle* BundleAt(PersistentManager& manager, const std::string& fileName, int32_t localID) {
  const int32_t instanceID = manager.GetInstanceIDFromPathAndFileID(fileName, localID);
  Object* object = InstanceIDToObject(instanceID);
  return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::AssetBundle)
             ? static_cast<AssetBundle*>(object)
             : nullptr;
}

AssetBundle* CreateEmptyBundle() {
  Object* object = Object::Produce(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault);
  auto* bundle = static_cast<AssetBundle*>(object);
  bundle->Reset();
  bundle->AwakeFromLoad(kAwakeCreatedOrCloned);
  bundle->m_RuntimeCompatibility = 0;
  return bundle;
}

std::string ScriptFullName(const AssetBundleScriptInfo& script) {
  return script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
}

// The files to unregister: those of an in-memory download, else those read from the cache.
bool GetBundleFileNames(const AssetBundle& bundle, std::vector<std::string>& names) {
  const DownloadStream* stream = bundle.GetDownloadStream();
  const FileStream* fileStream = stream != nullptr ? stream->GetFileStream() : nullptr;
  if (fileStream != nullptr && (fileStream->GetKind() == FileStream::kCompressedMemory ||
                                fileStream->GetKind() == FileStream::kUncompressedMemory)) {
    for (const WebFileEntry& entry : fileStream->GetEntries())
      names.push_back(entry.name);
    return true;
  }
  if (const CachedBundleFiles* cached = bundle.GetCachedFiles()) {
    names = cached->fileNames;
    return true;
  }
  return false;
}

// The managed class an engine object shows scripts: its wrapper's, or the API class bound to its class ID
// where the wrapper is a plain one.
bool IsOfClass(Object& object, const zemra::ClassInfo* klass) {
  if (Scripting::IsSubclassOf(Scripting::GetManagedClassForClassID(object.GetClassID()), klass)) return true;
  zemra::Object* wrapper = Scripting::ScriptingWrapperFor(&object);
  return wrapper != nullptr && Scripting::IsSubclassOf(wrapper->GetClass(), klass);
}

Orvex::Component* FindComponentOfClass(Orvex::GameObject& gameObject, const zemra::ClassInfo* klass) {
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    Orvex::Component* component = gameObject.GetComponentAtIndex(i);
    if (component != nullptr && IsComponentOfScriptClass(component, klass)) return component;
  }
  return nullptr;
}

}  // namespace

void SetScriptSerializationHashSource(ScriptSerializationHashSource source) {
  g_ScriptHashSource.store(source);
}

void SetRuntimeClassHashSource(RuntimeClassHashSource source) {
  g_ClassHashSource.store(source);
}

AssetBundle* ExtractAssetBundle(DownloadStream* stream, const std::string& bundleName,
                                bool testCompatibility) {
  FileStream* fileStream = stream != nullptr ? stream->GetFileStream() : nullptr;
  if (fileStream == nullptr) return nullptr;
  const std::vector<WebFileEntry> files = fileStream->GetEntries();
  if (!files.empty() && stream->GetBundleInstanceID() != 0) {
    Object* made = InstanceIDToObject(stream->GetBundleInstanceID());
    if (made != nullptr && Object::IsDerivedFrom(made->GetClassID(), ClassID::AssetBundle))
      return static_cast<AssetBundle*>(made);
  }
  if (!HasBundleFileNames(files)) {
    ErrorString(kNotAValidBundle);
    return nullptr;
  }
  PersistentManager* manager = GetPersistentManager();
  if (manager == nullptr) return nullptr;
  const std::string error = RegisterMemoryFiles(*manager, files, RedactURL(bundleName));
  if (!error.empty()) {
    ErrorString(error);
    return nullptr;
  }
  return LoadAssetBundle(bundleName, files[0].name, stream, testCompatibility);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the loading interface of the engine's players
AssetBundle* LoadAssetBundle(const std::string& bundleName, const std::string& firstFileName,
                             DownloadStream* stream, bool testCompatibility) {
  PersistentManager& manager = *GetPersistentManager();
  AssetBundle* bundle = nullptr;
  for (int32_t localID : {1, 2}) {
    if (manager.GetClassIDFromPathAndFileID(firstFileName, localID) == ClassID::AssetBundle) {
      bundle = BundleAt(manager, firstFileName, localID);
      break;
    }
  }
  if (bundle == nullptr) bundle = CreateEmptyBundle();
  if (stream != nullptr) {
    bundle->SetDownloadStream(stream);
    stream->SetBundleInstanceID(bundle->GetInstanceID());
  }
  if (testCompatibility) {
    std::string error;
    if (!TestAssetBundleCompatibility(*bundle, bundleName, error)) {
      ErrorString(error);
      UnloadAssetBundle(bundle, true);
      return nullptr;
    }
  }
  return bundle;
}

bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error) {
  error.clear();
  const std::string shownName = RedactURL(bundleName);
  bool scriptsDiffer = false;
  if (ScriptSerializationHashSource source = g_ScriptHashSource.load()) {
    for (const AssetBundleScriptInfo& script : bundle.m_ScriptCompatibility) {
      uint32_t supported = 0;
      if (!source(script, &supported) || supported == script.hash) continue;
      WarningString(
          FormatString("AssetBundle loading failed because the %s script serialization hash does not "
                       "match. Supported: %08x, loading: %08x\n",
                       ScriptFullName(script).c_str(), supported, script.hash));
      scriptsDiffer = true;
    }
  }
  if (scriptsDiffer) {
    error = FormatString(
        "The asset bundle '%s' could not be loaded because it references scripts that are not "
        "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
        shownName.c_str());
    return false;
  }
  bool classesDiffer = false;
  if (RuntimeClassHashSource source = g_ClassHashSource.load()) {
    for (const auto& [classID, hash] : bundle.m_ClassCompatibility) {
      const uint32_t supported = source(classID);
      if (supported == 0 || supported == hash) continue;
      const char* className = Object::ClassIDToString(classID);
      WarningString(
          FormatString("AssetBundle loading failed because the %s class serialization hash does not match. "
                       "Supported: %08x, loading: %08x\n",
                       className != nullptr ? className : "", supported, hash));
      classesDiffer = true;
    }
  }
  if (classesDiffer) {
    error = FormatString(
        "The asset bundle '%s' could not be loaded because it contains run-time classes of "
        "incompatible version. Rebuild the AssetBundle to fix this error.",
        shownName.c_str());
    return false;
  }
  if (bundle.m_RuntimeCompatibility == 0) {
    error = FormatString(
        "The asset bundle '%s' could not be loaded because it is not compatible with this newer "
        "version of the Orvex runtime. Rebuild the AssetBundle to fix this error.",
        shownName.c_str());
    return false;
  }
  return true;
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name,
                                       const zemra::ClassInfo* klass) {
  const int32_t bundleID = bundle.GetInstanceID();
  // Copied: reading assets may run their awake code, which may change the bundle.
  const auto range = bundle.GetPathRange(name);
  const std::vector<AssetInfo> entries = [&] {
    std::vector<AssetInfo> copied;
    for (auto it = range.first; it != range.second; ++it)
      copied.push_back(it->second);
    return copied;
  }();
  for (const AssetInfo& entry : entries) {
    Object* object = entry.asset.Get();
    if (object == nullptr) continue;
    Object* result = nullptr;
    if (IsOfClass(*object, klass)) {
      result = object;
    } else if (Object::IsDerivedFrom(object->GetClassID(), ClassID::GameObject)) {
      result = FindComponentOfClass(*static_cast<Orvex::GameObject*>(object), klass);
    }
    if (result == nullptr) continue;
    const int32_t resultID = result->GetInstanceID();
    auto* owner = static_cast<AssetBundle*>(InstanceIDToObject(bundleID));
    if (owner != nullptr) owner->LoadPreloadSet(entry);
    // The preload set's awake code may have destroyed what was found.
    return InstanceIDToObject(resultID);
  }
  return nullptr;
}

void LoadAssetBundleAssetPreloadSet(AssetBundle& bundle, const std::string& assetName) {
  AssetInfo info;
  if (assetName.empty()) {
    info = bundle.m_MainAsset;
  } else {
    const auto range = bundle.GetPathRange(assetName);
    if (range.first == range.second) return;
    info = range.first->second;
  }
  if (Object::IDToPointer(info.asset.GetInstanceID()) != nullptr || info.preloadSize <= 0) return;
  bundle.LoadPreloadSet(info);
}

Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle) {
  const int32_t bundleID = bundle.GetInstanceID();
  LoadAssetBundleAssetPreloadSet(bundle, std::string());
  auto* owner = static_cast<AssetBundle*>(InstanceIDToObject(bundleID));
  return owner != nullptr ? owner->m_MainAsset.asset.Get() : nullptr;
}

AssetBundle* GetAssetBundleFromWWW(WWW& request) {
  if (!request.IsDataAvailable()) return nullptr;
  request.BlockUntilDone();
  if (request.GetKind() == WWW::kCachedRequest) return static_cast<WWWCached&>(request).GetAssetBundle();
  const char* url = request.GetUrl();
  return ExtractAssetBundle(request.GetWebStream(), url != nullptr ? url : "", true);
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllObjects) {
  PreloadManager& preloadManager = GetPreloadManager();
  preloadManager.LockLoading();
  std::vector<std::string> files;
  if (!GetBundleFileNames(*bundle, files)) {
    ErrorString("Resource file has already been unloaded.");
    preloadManager.UnlockLoading();
    return;
  }
  PersistentManager& manager = *GetPersistentManager();
  const int32_t bundleID = bundle->GetInstanceID();
  for (const std::string& file : files) {
    if (unloadAllObjects) {
      std::set<int32_t> loaded;
      manager.GetLoadedInstanceIDsAtPath(file, loaded);
      loaded.erase(bundleID);  // destroyed on its own below
      const std::vector<int32_t> doomed(loaded.begin(), loaded.end());
      DestroyObjectsByInstanceID(doomed.data(), static_cast<int>(doomed.size()));
    }
    manager.RemoveInstanceIDsOfPath(file);
  }
  DestroyObjectsByInstanceID(&bundleID, 1);
  for (const std::string& file : files)
    manager.UnloadStream(file);
  preloadManager.UnlockLoading();
}
