#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"

// What the built player holds (context slot 10): its levels in build order, the capabilities the data was
// built with, the version of the engine that built it and the serialization hashes of the classes it
// expects. Levels are named by the short name of their path; their data files are "mainData" for the first
// and "level<n - 1>" for level n. Main thread only.
class BuildSettings : public GlobalGameManager {
  ORVEX_CLASS(BuildSettings, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit BuildSettings(MemLabel label);
  ~BuildSettings() override;

  // Derives the level files and the packed version; an empty level list becomes one unnamed level.
  void AwakeFromLoad(int awakeMode) override;

  // Empty outside the list.
  std::string GetLevelFileName(int index) const;
  // The path's last component without its extension; empty outside the list.
  std::string GetLevelShortName(int index) const;
  // The first level whose short name equals name ignoring ASCII case; -1 when none.
  int GetLevelIndexForName(const std::string& name) const;
  int GetLevelCount() const { return static_cast<int>(levels.size()); }
  // 0 when the class is not listed.
  uint32_t GetClassHash(int classID) const;
  uint32_t GetPackedVersion() const { return m_PackedVersion; }

  std::vector<std::string> levels;
  std::map<int32_t, uint32_t> runtimeClassHashes;
  bool hasRenderTexture = true;
  bool enableDynamicBatching = true;
  bool hasShadows = true;
  bool hasSoftShadows = true;
  bool hasLocalLightShadows = true;
  bool isDebugBuild = true;
  bool usesOnMouseEvents = true;
  bool hasOculusPlugin = false;
  std::string authToken;
  std::string version = "1.6.0";

 private:
  std::vector<std::string> m_LevelFiles;
  uint32_t m_PackedVersion;
};

// The build settings in context slot 10; the second answers null before they are loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsIfExists();
