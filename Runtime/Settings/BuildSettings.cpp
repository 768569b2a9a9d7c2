#include "Runtime/Settings/BuildSettings.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/ManagerContext.h"

namespace {

constexpr const char* kMainDataFile = "mainData";
// Flags of capabilities this player never asks about; their bytes are read and written back as zero.
constexpr int kReservedFlagsAfterRenderTexture = 6;

bool InRange(int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) < size;
}

}  // namespace

BuildSettings::BuildSettings(MemLabel label)
    : GlobalGameManager(label), m_PackedVersion(VersionStringToNumber("1.6.0")) {}

BuildSettings::~BuildSettings() = default;

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(2);
  transfer.Transfer(levels, "levels");
  transfer.Transfer(hasRenderTexture, "hasRenderTexture");
  // Read by position and ignored: whatever they hold, the settings read the same.
  bool reserved = false;
  for (int i = 0; i < kReservedFlagsAfterRenderTexture; ++i) {
    reserved = false;
    transfer.Transfer(reserved, FormatString("reservedFlag%d", i).c_str());
  }
  transfer.Transfer(hasShadows, "hasShadows");
  transfer.Transfer(hasSoftShadows, "hasSoftShadows");
  transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
  reserved = false;
  transfer.Transfer(reserved, "reservedFlag6");
  transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
  transfer.Transfer(isDebugBuild, "isDebugBuild");
  transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
  transfer.Transfer(hasOculusPlugin, "hasOculusPlugin");
  transfer.Align();
  transfer.Transfer(version, "m_Version");
  transfer.Transfer(authToken, "m_AuthToken");
  transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}
ORVEX_IMPLEMENT_TRANSFER(BuildSettings)

void BuildSettings::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  m_LevelFiles = levels;
  if (m_LevelFiles.empty()) {
    m_LevelFiles.assign(1, kMainDataFile);
    levels.assign(1, std::string());
  } else {
    m_LevelFiles[0] = kMainDataFile;
    for (size_t i = 1; i < m_LevelFiles.size(); ++i)
      m_LevelFiles[i] = FormatString("level%d", static_cast<int>(i - 1));
  }
  m_PackedVersion = VersionStringToNumber(version.c_str());
}

std::string BuildSettings::GetLevelFileName(int index) const {
  return InRange(index, m_LevelFiles.size()) ? m_LevelFiles[static_cast<size_t>(index)] : std::string();
}

std::string BuildSettings::GetLevelShortName(int index) const {
  if (!InRange(index, levels.size())) return std::string();
  return DeletePathNameExtension(GetLastPathNameComponent(levels[static_cast<size_t>(index)]));
}

int BuildSettings::GetLevelIndexForName(const std::string& name) const {
  for (int i = 0; i < GetLevelCount(); ++i) {
    if (StrICmp(GetLevelShortName(i).c_str(), name.c_str()) == 0) return i;
  }
  return -1;
}

uint32_t BuildSettings::GetClassHash(int classID) const {
  auto found = runtimeClassHashes.find(classID);
  return found != runtimeClassHashes.end() ? found->second : 0;
}

BuildSettings* GetBuildSettingsIfExists() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kBuildSettings);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::BuildSettings))
    return nullptr;
  return static_cast<BuildSettings*>(manager);
}

BuildSettings& GetBuildSettings() {
  BuildSettings* settings = GetBuildSettingsIfExists();
  ORVEX_ASSERT(settings != nullptr);
  return *settings;
}
