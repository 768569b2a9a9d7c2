#include "Runtime/Persistence/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/Internal/ActiveFile.h"
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Persistence/SerializedFile.h"

namespace {

// Created on the main thread at engine start, read by any thread that loads.
std::atomic<PersistentManager*> g_PersistentManager{nullptr};

// A list node and an index node both fit in 48 bytes.
constexpr int kIntegrationNodeSize = 48;
constexpr int kIntegrationBubbleSize = 16384;

bool PathNameLess(const std::pair<std::string, std::string>& entry, const std::string& pathName) {
  return StrICmp(entry.first.c_str(), pathName.c_str()) < 0;
}

}  // namespace

void LoadProgress::Step() {
  done = std::min(done + 1.0f, total);
  if (progressOut != nullptr)
    progressOut->store(total == 0.0f ? 1.0f : done * fraction / total, std::memory_order_release);
}

PersistentManager* GetPersistentManager() {
  return g_PersistentManager.load(std::memory_order_acquire);
}

void CleanupPersistentManager() {
  PersistentManager* manager = g_PersistentManager.load(std::memory_order_acquire);
  ORVEX_DELETE(manager, kMemManager);
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(ORVEX_NEW(Remapper, kMemSerialization)),
      m_CacheBlockCount(cacheBlockCount),
      m_RecordPool(false, "Remapper pool", kIntegrationNodeSize, kIntegrationBubbleSize, kMemPoolAlloc),
      m_IntegrationQueue(RecordAllocator(m_RecordPool)),
      m_IntegrationIndex(kMemPoolAlloc) {
  g_PersistentManager.store(this, std::memory_order_release);
  InstallPersistentManager(this);
}

PersistentManager::~PersistentManager() {
  // Nothing may reach the manager through the object core while it is taken apart.
  if (GetInstalledPersistentManager() == this) InstallPersistentManager(nullptr);
  PersistentManager* self = this;
  g_PersistentManager.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  {
    Mutex::AutoLock lock(m_LoadingMutex);
    for (size_t fileIndex = 0; fileIndex < m_Files.size(); ++fileIndex)
      DestroyStream(static_cast<int32_t>(fileIndex));
    ORVEX_DELETE(m_Remapper, kMemSerialization);
    m_Remapper = nullptr;
  }
  // Objects read on a loading thread that nobody integrated never entered the instance-ID map.
  Mutex::AutoLock lock(m_IntegrationMutex);
  for (IntegrationRecord& record : m_IntegrationQueue) {
    if (record.object != nullptr) record.object->DestructAndFree();
  }
  m_IntegrationIndex.Clear();
  m_IntegrationQueue.clear();
}

// ---------------------------------------------------------------------------------------------------
// File table

void PersistentManager::AddStream() {
  m_Files.push_back(nullptr);
  m_GlobalToLocal.emplace_back();
  m_LocalToGlobal.emplace_back();
  m_DestroyedWhileOpen.emplace_back();
}

SerializedFile* PersistentManager::GetStream(int32_t fileIndex) {
  if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size()) return nullptr;
  if (m_Files[fileIndex] != nullptr) return m_Files[fileIndex];
  return OpenStream(fileIndex);
}

SerializedFile* PersistentManager::OpenStream(int32_t fileIndex) {
  const std::string pathName = PathIDToPathName(fileIndex);
  if (pathName.empty()) return nullptr;
  const std::string absolutePath = RemapToAbsolutePath(pathName);
  if (!IsFileCreated(absolutePath)) return nullptr;  // nothing remembered: the next request tries again

  SerializedFile* file = ORVEX_NEW(SerializedFile, kMemSerialization);
  if (file == nullptr) return nullptr;
  m_Files[fileIndex] = file;
  ResourceImageGroup resourceImages;
  for (int slot = 0; slot < kResourceImageSlotCount; ++slot) {
    const std::string imagePath = AppendPathNameExtension(absolutePath, kResourceImageExtensions[slot]);
    if (IsFileCreated(imagePath))
      resourceImages.resourceImages[slot] =
          ORVEX_NEW(ResourceImage, kMemResource, imagePath, slot == kResourceImageSlotStreamed);
  }
  const uint32_t options = IsBuiltinResourcesFile(pathName) ? uint32_t(kBuiltinResourcesFile) : 0u;
  const bool opened = file->InitializeRead(absolutePath, resourceImages, kCacheBlockSize,
                                           static_cast<size_t>(m_CacheBlockCount), options, 0);
  if (!opened) {
    CleanupStream(fileIndex);
    return nullptr;
  }
  for (int32_t pathID : m_DestroyedWhileOpen[fileIndex])
    file->DestroyObject(pathID);
  PostLoadStream(fileIndex);
  return m_Files[fileIndex];  // PostLoadStream may have grown the table
}

void PersistentManager::ReleaseResourceImages(SerializedFile& file) {
  for (ResourceImage* image : file.GetResourceImageGroup().resourceImages)
    ORVEX_DELETE(image, kMemResource);
}

// The file leaves its slot first, so nothing reaches it while it is destroyed. The manager created the
// file's resource images and releases them with it.
void PersistentManager::CleanupStream(int32_t fileIndex) {
  SerializedFile* file = m_Files[fileIndex];
  m_Files[fileIndex] = nullptr;
  if (file == nullptr) return;
  ReleaseResourceImages(*file);
  ORVEX_DELETE(file, kMemSerialization);
}

void PersistentManager::DestroyStream(int32_t fileIndex) {
  CleanupStream(fileIndex);
  ClearTranslationMaps(fileIndex);
}

void PersistentManager::CloseStream(int32_t fileIndex) {
  const SerializedFile* file = m_Files[fileIndex];
  if (file != nullptr && file->HasDestroyedChanged()) {
    std::vector<int32_t>& destroyed = m_DestroyedWhileOpen[fileIndex];
    destroyed.clear();
    for (const ObjectInfo& info : file->GetObjects()) {
      if (info.isDestroyed != 0) destroyed.push_back(info.pathID);
    }
  }
  DestroyStream(fileIndex);
}

// The file loaded before is closed, not leaked, and what was destroyed in it is forgotten.
void PersistentManager::ReplaceStream(int32_t fileIndex) {
  DestroyStream(fileIndex);
  m_DestroyedWhileOpen[fileIndex].clear();
}

void PersistentManager::ClearTranslationMaps(int32_t fileIndex) {
  m_GlobalToLocal[fileIndex].clear();
  m_LocalToGlobal[fileIndex].clear();
}

void PersistentManager::SetFileIDMapping(FileIDMap& map, int32_t key, int32_t value) {
  auto place =
      std::lower_bound(map.begin(), map.end(), key,
                       [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
  if (place != map.end() && place->first == key)
    place->second = value;
  else
    map.insert(place, {key, value});
}

bool PersistentManager::FindFileIDMapping(const FileIDMap& map, int32_t key, int32_t& value) {
  auto found =
      std::lower_bound(map.begin(), map.end(), key,
                       [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
  if (found == map.end() || found->first != key) return false;
  value = found->second;
  return true;
}

int32_t PersistentManager::GlobalToLocalFileID(int32_t fileIndex, int32_t globalIndex) const {
  int32_t fileID = -1;
  if (fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_GlobalToLocal.size())
    FindFileIDMapping(m_GlobalToLocal[fileIndex], globalIndex, fileID);
  return fileID;
}

int32_t PersistentManager::LocalToGlobalFileIndex(int32_t fileIndex, int32_t fileID) const {
  int32_t globalIndex = -1;
  if (fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_LocalToGlobal.size())
    FindFileIDMapping(m_LocalToGlobal[fileIndex], fileID, globalIndex);
  return globalIndex;
}

// Referenced files get indices here but are not opened. Their names come from the file, which may have
// been downloaded: they are kept relative, so a reference can never open a file outside the data folders.
void PersistentManager::PostLoadStream(int32_t fileIndex) {
  SerializedFile* file = m_Files[fileIndex];
  const size_t externalCount = file->GetExternals().size();
  for (size_t i = 0; i < externalCount; ++i) {
    const std::string pathName = CanonicalizePathName(file->GetExternals()[i].pathName, true);
    const int32_t globalIndex = InsertPathName(pathName, true);
    const auto fileID = static_cast<int32_t>(i + 1);
    SetFileIDMapping(m_GlobalToLocal[fileIndex], globalIndex, fileID);
    SetFileIDMapping(m_LocalToGlobal[fileIndex], fileID, globalIndex);
  }
  SetFileIDMapping(m_GlobalToLocal[fileIndex], fileIndex, 0);
  SetFileIDMapping(m_LocalToGlobal[fileIndex], 0, fileIndex);
}

SerializedFile* PersistentManager::GetSerializedFileForPath(const std::string& pathName) {
  const int32_t fileIndex = InsertPathName(pathName, true);
  return fileIndex == -1 ? nullptr : GetStream(fileIndex);
}

int32_t PersistentManager::FindPathIndex(const std::string& pathName) {
  return InsertPathName(pathName, false);
}

// ---------------------------------------------------------------------------------------------------
// Path names

void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& absolutePath) {
  Mutex::AutoLock lock(m_LoadingMutex);
  auto place = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, PathNameLess);
  const bool exists = place != m_PathRemap.end() && StrICmp(place->first.c_str(), pathName.c_str()) == 0;
  if (absolutePath.empty()) {
    if (exists) m_PathRemap.erase(place);
  } else if (!exists) {
    m_PathRemap.insert(place, {pathName, absolutePath});
  }
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& pathName) const {
  auto found = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, PathNameLess);
  if (found != m_PathRemap.end() && StrICmp(found->first.c_str(), pathName.c_str()) == 0)
    return found->second;
  return PathToAbsolutePath(pathName);
}

bool PersistentManager::IsBuiltinResourcesFile(const std::string& pathName) {
  for (const char* builtin : kBuiltinResourcePathNames) {
    if (StrICmp(pathName.c_str(), builtin) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Streams

bool PersistentManager::LoadExternalStream(const std::string& pathName, const std::string& absolutePath) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = InsertPathName(pathName, true);
  if (fileIndex == -1) return false;
  if (m_Files[fileIndex] != nullptr) ErrorString("Tryng to load a stream which is already loaded.");
  if (!IsFileCreated(absolutePath)) return false;

  ReplaceStream(fileIndex);
  SerializedFile* file = ORVEX_NEW(SerializedFile, kMemSerialization);
  m_Files[fileIndex] = file;
  if (file == nullptr ||
      !file->InitializeRead(absolutePath, ResourceImageGroup(), kCacheBlockSize,
                            static_cast<size_t>(m_CacheBlockCount), kSerializedFileRead, 0)) {
    CleanupStream(fileIndex);
    return false;
  }
  file->SetIsExplicitPath(true);
  PostLoadStream(fileIndex);
  Mutex::AutoLock pathsLock(m_StreamPathsMutex);
  m_LoadedStreamPaths.insert(pathName);
  return true;
}

bool PersistentManager::LoadStreamFromMemory(const std::string& pathName, uint8_t** blocks,
                                             uint32_t fileOffset, size_t dataSize) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = InsertPathName(pathName, true);
  if (fileIndex == -1) return false;

  ReplaceStream(fileIndex);
  SerializedFile* file = ORVEX_NEW(SerializedFile, kMemSerialization);
  m_Files[fileIndex] = file;
  const uint32_t options =
      IsBuiltinResourcesFile(pathName) ? (kBuiltinResourcesFile | kSerializedFileRead) : kSerializedFileRead;
  if (file == nullptr ||
      !file->InitializeMemoryBlocks(RemapToAbsolutePath(pathName), blocks, dataSize, fileOffset, options)) {
    CleanupStream(fileIndex);
    return false;
  }
  PostLoadStream(fileIndex);
  Mutex::AutoLock pathsLock(m_StreamPathsMutex);
  m_LoadedStreamPaths.insert(pathName);
  return true;
}

void PersistentManager::UnloadStream(const std::string& pathName) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = FindPathIndex(pathName);
  if (fileIndex == -1 || m_Files[fileIndex] == nullptr) return;
  CloseStream(fileIndex);
  Mutex::AutoLock pathsLock(m_StreamPathsMutex);
  m_LoadedStreamPaths.erase(pathName);
}

// Files loaded from memory or from an explicit path have nowhere to be opened again from: they stay.
void PersistentManager::UnloadUnusedStreams() {
  Mutex::AutoLock lock(m_LoadingMutex);
  int closed = 0;
  int kept = 0;
  for (size_t fileIndex = 0; fileIndex < m_Files.size(); ++fileIndex) {
    const SerializedFile* file = m_Files[fileIndex];
    if (file == nullptr) continue;
    if (file->IsMemoryBased() || file->IsExplicitPath()) {
      ++kept;
      continue;
    }
    CloseStream(static_cast<int32_t>(fileIndex));
    ++closed;
  }
  PrintfConsole(
      "Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
      closed, kept, 0);
}

bool PersistentManager::IsStreamLoaded(const std::string& pathName) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = FindPathIndex(pathName);
  return fileIndex != -1 && m_Files[fileIndex] != nullptr;
}

bool PersistentManager::IsStreamPathLoaded(const std::string& pathName) {
  Mutex::AutoLock lock(m_StreamPathsMutex);
  return m_LoadedStreamPaths.count(pathName) != 0;
}

// ---------------------------------------------------------------------------------------------------
// Objects

Object* PersistentManager::LoadObject(int32_t instanceID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  if (Object* integrated = ActivateThreadLoadedObject(instanceID)) return integrated;
  SerializedIdentifier place;
  if (!m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place)) return nullptr;
  SerializedFile* file = GetStream(place.serializedFileIndex);
  if (file == nullptr) return nullptr;

  Object* object = nullptr;
  {
    PersistenceInternal::ActiveFile active(m_ActiveFileStack, place.serializedFileIndex);
    file->ReadObject(place.pathID, instanceID, kCreateObjectDefault, true, nullptr, object);
  }
  if (object != nullptr) AwakeFromLoadObject(*object, kAwakeFromFile);
  return object;
}

bool PersistentManager::ReloadFromDisk(Object* object) {
  Mutex::AutoLock lock(m_LoadingMutex);
  SerializedIdentifier place;
  if (object == nullptr || !m_Remapper->InstanceIDToSerializedIdentifier(object->GetInstanceID(), place)) {
    ErrorString("Trying to reload asset from disk that is not stored on disk");
    return false;
  }
  SerializedFile* file = GetStream(place.serializedFileIndex);
  if (file == nullptr) {
    ErrorString("Trying to reload asset but can't find object on disk");
    return false;
  }
  {
    PersistenceInternal::ActiveFile active(m_ActiveFileStack, place.serializedFileIndex);
    file->ReadObject(place.pathID, object->GetInstanceID(), kCreateObjectDefault, true, nullptr, object);
  }
  AwakeFromLoadObject(*object, kAwakeFromFile);
  return true;
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int mode) {
  Object* object = Object::IDToPointer(instanceID);
  if (object != nullptr && !object->IsPersistent()) return;
  Mutex::AutoLock lock(m_LoadingMutex);
  SerializedIdentifier place;
  if (mode == 1 && m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place)) {
    if (SerializedFile* file = GetStream(place.serializedFileIndex)) file->DestroyObject(place.pathID);
  }
  m_Remapper->Remove(instanceID);
  if (object != nullptr) object->SetIsPersistent(false);
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  if (IsQueuedOrLoading(instanceID)) return true;
  SerializedIdentifier place;
  if (!m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place)) return false;
  const SerializedFile* file = GetStream(place.serializedFileIndex);
  if (file == nullptr || !file->IsAvailable(place.pathID)) return false;
  const ClassInfo* info = Object::GetClassInfo(file->GetClassIDForObject(place.pathID));
  return info != nullptr && !info->isAbstract;
}

int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& pathName, int32_t pathID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  return m_Remapper->GetOrCreateInstanceID(SerializedIdentifier{InsertPathName(pathName, true), pathID});
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& pathName, int32_t pathID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = InsertPathName(pathName, true);
  const SerializedFile* file = fileIndex == -1 ? nullptr : GetStream(fileIndex);
  if (file == nullptr || !file->IsAvailable(pathID)) return -1;
  return file->GetClassIDForObject(pathID);
}

bool PersistentManager::RemoveInstanceIDsOfPath(const std::string& pathName) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = FindPathIndex(pathName);
  if (fileIndex == -1) return false;
  std::vector<int32_t> removed;
  m_Remapper->RemoveFile(fileIndex, removed);
  return true;
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& pathName,
                                                   std::set<int32_t>& instanceIDs) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = FindPathIndex(pathName);
  if (fileIndex != -1) m_Remapper->CollectLoadedInstanceIDs(fileIndex, instanceIDs);
}

void PersistentManager::RaiseInstanceIDFloor() {
  {
    Mutex::AutoLock lock(m_LoadingMutex);
    m_Remapper->RaiseInstanceIDFloor();
  }
  Object::ReserveRuntimeIDRange();
}

// ---------------------------------------------------------------------------------------------------
// Reference translation

void PersistentManager::SerializedIdentifierToInstanceID(int32_t fileIndex,
                                                         const LocalSerializedObjectIdentifier& identifier,
                                                         int32_t& instanceID) {
  Mutex::AutoLock lock(m_LoadingMutex);  // already held by the reader; keeps any other caller safe
  instanceID = 0;
  if (identifier.localIdentifierInFile == 0) return;
  int32_t globalIndex = fileIndex;
  if (identifier.localSerializedFileIndex != 0) {
    globalIndex = LocalToGlobalFileIndex(fileIndex, identifier.localSerializedFileIndex);
    if (globalIndex == -1) return;  // a file ID the file does not list: a null reference
  }
  instanceID =
      m_Remapper->GetOrCreateInstanceID(SerializedIdentifier{globalIndex, identifier.localIdentifierInFile});
}

void PersistentManager::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                                    int32_t& instanceID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  if (m_ActiveFileStack.empty()) {
    instanceID = 0;
    return;
  }
  SerializedIdentifierToInstanceID(m_ActiveFileStack.back(), identifier, instanceID);
}

// A reference to a file the active file does not list yet becomes a new external of the active file.
void PersistentManager::InstanceIDToSerializedIdentifier(int32_t instanceID,
                                                         LocalSerializedObjectIdentifier& identifier) {
  Mutex::AutoLock lock(m_LoadingMutex);
  identifier = {};
  SerializedIdentifier place;
  if (instanceID == 0 || !m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place)) return;
  if (m_ActiveFileStack.empty()) return;
  const int32_t activeIndex = m_ActiveFileStack.back();
  int32_t fileID = GlobalToLocalFileID(activeIndex, place.serializedFileIndex);
  if (fileID == -1) {
    SerializedFile* activeFile = m_Files[activeIndex];
    if (activeFile == nullptr) return;
    FileIdentifier external;
    external.pathName = PathIDToPathName(place.serializedFileIndex);
    activeFile->AddExternalRef(external);
    fileID = static_cast<int32_t>(activeFile->GetExternals().size());
    SetFileIDMapping(m_GlobalToLocal[activeIndex], place.serializedFileIndex, fileID);
    SetFileIDMapping(m_LocalToGlobal[activeIndex], fileID, place.serializedFileIndex);
  }
  identifier.localSerializedFileIndex = fileID;
  identifier.localIdentifierInFile = place.pathID;
}
