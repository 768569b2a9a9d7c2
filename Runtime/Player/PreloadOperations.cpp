#include "Runtime/Player/PreloadOperations.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/UnloadUnusedAssets.h"

namespace {

// A level shows this much progress once its objects are read, until it is woven into the scene.
constexpr float kLevelReadProgress = 0.9f;
// The object of a shared-assets file that lists what to preload.
constexpr int32_t kPreloadDataLocalID = 1;

// A level file holds its scene objects and its own managers; the global managers come from the main data
// alone, and an added level keeps the open level's managers (except for its lightmaps, which are merged).
bool IsLevelObject(int classID, PreloadLevelOperation::LoadMode mode) {
  if (Object::IsDerivedFrom(classID, ClassID::GlobalGameManager)) return false;
  if (classID == ClassID::LightmapSettings) return true;
  return mode != PreloadLevelOperation::kAddLevel ||
         !Object::IsDerivedFrom(classID, ClassID::LevelGameManager);
}

}  // namespace

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(assets, "m_Assets");
}
ORVEX_IMPLEMENT_TRANSFER(PreloadData)

PreloadLevelOperation* PreloadLevelOperation::LoadLevel(const std::string& levelPath,
                                                        const std::string& preloadDataPath, int levelIndex,
                                                        LoadMode mode, bool blocking) {
  auto* operation = new PreloadLevelOperation;
  operation->m_LevelPath = levelPath;
  operation->m_PreloadDataPath = preloadDataPath;
  operation->m_LevelIndex = levelIndex;
  operation->m_LoadMode = mode;
  operation->m_Blocking = blocking;
  GetPreloadManager().AddOperation(operation);
  return operation;
}

PreloadLevelOperation* PreloadLevelOperation::LoadAssets(std::vector<int32_t> instanceIDs) {
  auto* operation = new PreloadLevelOperation;
  operation->m_LoadMode = kAssetBundleAsset;
  operation->m_PreloadAssets = std::move(instanceIDs);
  GetPreloadManager().AddOperation(operation);
  return operation;
}

PreloadLevelOperation* PreloadLevelOperation::CreateCompleted() {
  auto* operation = new PreloadLevelOperation;
  operation->Finish();
  return operation;
}

void PreloadLevelOperation::ReadPreloadData() {
  PersistentManager& persistentManager = *GetPersistentManager();
  const int32_t instanceID =
      persistentManager.GetInstanceIDFromPathAndFileID(m_PreloadDataPath, kPreloadDataLocalID);
  Object* object = InstanceIDToObjectLocked(instanceID);
  if (object == nullptr) object = persistentManager.LoadObjectWithoutActivation(instanceID);
  if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::PreloadData)) return;
  for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->assets)
    m_PreloadAssets.push_back(asset.GetInstanceID());
}

std::vector<int32_t> PreloadLevelOperation::SelectLevelObjects() const {
  std::vector<int32_t> selected;
  PersistentManager& persistentManager = *GetPersistentManager();
  persistentManager.Lock();
  if (const SerializedFile* file = persistentManager.GetSerializedFileForPath(m_LevelPath)) {
    std::vector<int32_t> fileIDs;
    file->GetAllFileIDs(fileIDs);
    for (int32_t fileID : fileIDs) {
      if (IsLevelObject(file->GetClassIDForObject(fileID), m_LoadMode)) selected.push_back(fileID);
    }
  }
  persistentManager.Unlock();
  return selected;
}

void PreloadLevelOperation::RunOnLoadingThread() {
  PersistentManager& persistentManager = *GetPersistentManager();
  if (!m_PreloadDataPath.empty()) ReadPreloadData();
  std::vector<int32_t> levelObjects;
  if (!m_LevelPath.empty()) levelObjects = SelectLevelObjects();

  LoadProgress progress;
  progress.progressOut = &ProgressCell();
  progress.fraction = kLevelReadProgress;
  progress.total = static_cast<float>(m_PreloadAssets.size() + levelObjects.size());
  persistentManager.LoadObjectsThreaded(m_PreloadAssets.data(), static_cast<int>(m_PreloadAssets.size()),
                                        &progress);

  if (m_LevelPath.empty()) {
    persistentManager.WaitUntilIntegrated();
    Finish();
    return;
  }
  if (!m_PreloadDataPath.empty())
    persistentManager.LoadFileCompletelyThreaded(m_PreloadDataPath, nullptr, nullptr, -1, false, &progress);
  persistentManager.WaitUntilIntegrated();
  if (!levelObjects.empty()) {
    std::vector<int32_t> instanceIDs(levelObjects.size());
    persistentManager.Lock();
    persistentManager.LoadFileCompletelyThreaded(m_LevelPath, levelObjects.data(), instanceIDs.data(),
                                                 static_cast<int>(levelObjects.size()), true, &progress);
    persistentManager.ExtractAwakeFromLoadQueue(m_AwakeQueue);
    persistentManager.Unlock();
  }
  SetProgress(kLevelReadProgress);
}

void PreloadLevelOperation::IntegrateOnMainThread() {
  // The level's objects may name textures the loading thread read; they reach the device first.
  Texture2D::ProcessPendingUploads();
  switch (m_LoadMode) {
    case kLoadLevel:
      PlayerLoadLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue);
      break;
    case kAddLevel:
      PlayerAddLevel(m_LevelPath, m_AwakeQueue);
      break;
    case kFirstLevel:
      IntegrateFirstLevel(m_AwakeQueue);
      break;
    case kAssetBundleAsset:
      break;
  }
  m_PreloadAssets.clear();
  m_AwakeQueue.Clear();
  Finish();
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create() {
  auto* operation = new UnloadUnusedAssetsOperation;
  GetPreloadManager().AddOperation(operation);
  return operation;
}

void UnloadUnusedAssetsOperation::IntegrateOnMainThread() {
  UnloadUnusedAssets(true);
  Finish();
}
