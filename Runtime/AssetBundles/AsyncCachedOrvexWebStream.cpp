#include "Runtime/AssetBundles/AsyncCachedOrvexWebStream.h"

#include <atomic>

#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/WebFiles/CRC32.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Persistence/PersistentManager.h"

namespace {

constexpr int kCRCChunkSize = 65536;
// A file that starts with a PreloadData object keeps the bundle's directory at local ID 2.
constexpr int kPreloadDataClassID = 150;

// The CRC-32 of the files' contents, in list order, as one stream; a file that cannot be opened adds
// nothing.
uint32_t ComputeFilesCRC(const std::string& folder, const std::vector<std::string>& names) {
  void* buffer = ORVEX_MALLOC(kMemFile, kCRCChunkSize);
  uint32_t crc = CRC32Begin();
  for (const std::string& name : names) {
    File file;
    const std::string path = AppendPathName(folder, name);
    if (buffer == nullptr || !file.Open(path, File::kReadPermission)) continue;
    int64_t left = GetFileLength(path);
    while (left > 0) {
      const int count = file.Read(buffer, static_cast<int>(std::min<int64_t>(left, kCRCChunkSize)));
      if (count <= 0) break;
      crc = CRC32Update(crc, buffer, static_cast<size_t>(count));
      left -= count;
    }
    file.Close();
  }
  ORVEX_FREE(kMemFile, buffer);
  return CRC32Finish(crc);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the request's URL, version and CRC
AsyncCachedOrvexWebStream::AsyncCachedOrvexWebStream(CachingManager& cachingManager, std::string url,
                                                     int version, uint32_t crc)
    : m_CachingManager(cachingManager), m_Url(std::move(url)), m_Version(version), m_Crc(crc) {}

AsyncCachedOrvexWebStream* AsyncCachedOrvexWebStream::Create(CachingManager& cachingManager,
                                                             const std::string& url, int version,
                                                             uint32_t crc) {
  auto* operation = new AsyncCachedOrvexWebStream(cachingManager, url, version, crc);
  GetPreloadManager().AddOperation(operation);
  return operation;
}

void AsyncCachedOrvexWebStream::RunOnLoadingThread() {
  LoadCachedAssetBundle();
  SetProgress(1.0f);
}

bool AsyncCachedOrvexWebStream::LoadCachedAssetBundle() {
  Cache& cache = *m_CachingManager.GetCurrentCache();
  m_Folder = cache.GetFolder(GetCachedFolderName(m_Url, m_Version), false);
  // The info file's names are checked to be plain names of files in the folder.
  if (m_Folder.empty() || !ReadCachedFolderInfo(m_Folder, nullptr, &m_FileNames)) {
    m_Error = "Could not read __info file.";
    return false;
  }
  const int64_t now = GetCacheTimeNow();
  WriteCachedFolderInfo(m_Folder, m_FileNames, now);
  cache.UpdateTimestamp(m_Folder, now);

  if (m_Crc != 0) {
    const uint32_t computed = ComputeFilesCRC(m_Folder, m_FileNames);
    if (computed != m_Crc) {
      RemoveCachedFolder(m_Folder);
      m_Error = FormatString(
          "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle",
          m_Crc, computed);
      return false;
    }
  }

  PersistentManager& manager = *GetPersistentManager();
  manager.Lock();
  for (const std::string& name : m_FileNames) {
    if (manager.IsStreamLoaded(name)) {
      manager.Unlock();
      m_Error =
          "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
          "AssetBundle.";
      m_FileAlreadyLoaded = true;
      return false;
    }
    if (!manager.LoadExternalStream(name, AppendPathName(m_Folder, name))) {
      manager.Unlock();
      m_Error = "Cannot load cached AssetBundle.";
      return false;
    }
  }
  manager.Unlock();

  const std::string& first = m_FileNames.front();
  const int32_t localID = manager.GetClassIDFromPathAndFileID(first, 1) == kPreloadDataClassID ? 2 : 1;
  if (manager.GetClassIDFromPathAndFileID(first, localID) == ClassID::AssetBundle) {
    const int32_t instanceID = manager.GetInstanceIDFromPathAndFileID(first, localID);
    Object* object = InstanceIDToObjectThreadSafe(instanceID);
    if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::AssetBundle))
      m_LoadedBundleID = instanceID;
  }
  return true;
}

void AsyncCachedOrvexWebStream::IntegrateOnMainThread() {
  GetPersistentManager()->IntegrateAllThreadedObjects();
  if (m_Error.empty()) {
    // The directory object read on the loading thread is live now; it is found again by its ID.
    auto* bundle = static_cast<AssetBundle*>(InstanceIDToObject(m_LoadedBundleID));
    if (bundle == nullptr || !Object::IsDerivedFrom(bundle->GetClassID(), ClassID::AssetBundle)) {
      // Without a directory object an empty bundle stands for the files (made here, where objects get their
      // instance IDs).
      bundle = static_cast<AssetBundle*>(
          Object::Produce(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
      bundle->Reset();
      bundle->AwakeFromLoad(kAwakeCreatedOrCloned);
    }
    bundle->SetCachedFiles(m_Version, m_FileNames);
    m_BundleInstanceID = bundle->GetInstanceID();
  }
  MarkDone();
}
