#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Preload/PreloadManager.h"

// The list through which a level's shared-assets file (local ID 1) names the assets to load before it.
class PreloadData : public NamedObject {
  ORVEX_CLASS(PreloadData, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  PreloadData(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  bool IsExemptClass() const override { return true; }

  std::vector<PPtr<Object>> assets;
};

// A level (or an asset bundle asset's preload set) read on the loading thread, then woven into the running
// scene on the main thread: replacing the open level, added to it, or the first level at start-up. A level
// waits at progress 0.9 until its activation is allowed.
class PreloadLevelOperation : public PreloadManagerOperation {
 public:
  enum LoadMode : int { kLoadLevel = 0, kAddLevel = 1, kFirstLevel = 2, kAssetBundleAsset = 3 };

  // Queues a level load and answers it with the caller's reference (released with Release).
  static PreloadLevelOperation* LoadLevel(const std::string& levelPath, const std::string& preloadDataPath,
                                          int levelIndex, LoadMode mode, bool blocking);
  // Queues the load of these objects (an asset bundle asset's preload set); it needs no main-thread part.
  static PreloadLevelOperation* LoadAssets(std::vector<int32_t> instanceIDs);
  // A finished operation (progress 1) that was never queued.
  static PreloadLevelOperation* CreateCompleted();

  bool GetAllowActivation() override { return m_AllowActivation.load(std::memory_order_acquire); }
  void SetAllowActivation(bool allow) override { m_AllowActivation.store(allow, std::memory_order_release); }
  void RunOnLoadingThread() override;
  void IntegrateOnMainThread() override;
  bool NeedsMainThreadIntegration() override { return !m_LevelPath.empty(); }
  bool IsBlocking() override { return m_Blocking; }

  int GetLevelIndex() const { return m_LevelIndex; }
  const std::string& GetLevelPath() const { return m_LevelPath; }

 private:
  PreloadLevelOperation() = default;
  void ReadPreloadData();
  std::vector<int32_t> SelectLevelObjects() const;

  std::atomic<bool> m_AllowActivation{true};
  std::vector<int32_t> m_PreloadAssets;
  int m_LevelIndex = -1;
  std::string m_LevelPath;
  std::string m_PreloadDataPath;
  LoadMode m_LoadMode = kLoadLevel;
  bool m_Blocking = false;
  // Not temporary memory: the queue may be freed on whichever thread releases the operation last.
  AwakeFromLoadQueue m_AwakeQueue{kMemManager};
};

// Resources.UnloadUnusedAssets: the asset collector at the operation's turn in the preload queue.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation {
 public:
  static UnloadUnusedAssetsOperation* Create();

  void RunOnLoadingThread() override {}
  void IntegrateOnMainThread() override;
  bool NeedsMainThreadIntegration() override { return true; }

 private:
  UnloadUnusedAssetsOperation() = default;
};
