#include "Runtime/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"

namespace {

constexpr uint32_t kLevelFieldFlags = 0x800;
constexpr int kDefaultLevel = 3;  // "Good"

// Powers of two up to 4 (3 becomes 2): cascades and bone weights.
int ClampToPowerOfTwoUpToFour(int value) {
  const int clamped = std::clamp(value, 1, 4);
  return clamped == 3 ? 2 : clamped;
}

int ClampAntiAliasing(int samples) {
  if (samples <= 1) return 0;
  if (samples < 4) return 2;
  if (samples < 8) return 4;
  return 8;
}

void ClampLevelFields(QualitySetting& level) {
  level.pixelLightCount = std::max(level.pixelLightCount, 0);
  level.shadows = std::clamp(level.shadows, 0, 2);
  level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
  level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
  level.shadowCascades = ClampToPowerOfTwoUpToFour(level.shadowCascades);
  // Written so that NaN, which fails every comparison, ends up in range too.
  if (!(level.shadowDistance >= 0.0f)) level.shadowDistance = 0.0f;
  level.blendWeights = ClampToPowerOfTwoUpToFour(level.blendWeights);
  level.textureQuality = std::clamp(level.textureQuality, 0, 10);
  level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
  level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
  level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
  if (!(level.lodBias > 0.0f)) level.lodBias = 0.0f;
  level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}

// The rendering surface is rebuilt with the current level's anti-aliasing and sync at the next frame end.
void ReapplyScreenResolution() {
  ScreenManager* screen = GetScreenManagerPtr();
  if (screen == nullptr) return;
  const Resolution current = screen->GetCurrentResolution();
  screen->RequestResolution(current.width, current.height, screen->IsFullscreen(), current.refreshRate);
}

}  // namespace

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer) {
  transfer.SetVersion(2);
  transfer.Transfer(name, "name", kLevelFieldFlags);
  transfer.Transfer(pixelLightCount, "pixelLightCount", kLevelFieldFlags);
  transfer.Transfer(shadows, "shadows", kLevelFieldFlags);
  transfer.Transfer(shadowResolution, "shadowResolution", kLevelFieldFlags);
  transfer.Transfer(shadowProjection, "shadowProjection", kLevelFieldFlags);
  transfer.Transfer(shadowCascades, "shadowCascades", kLevelFieldFlags);
  transfer.Transfer(shadowDistance, "shadowDistance", kLevelFieldFlags);
  transfer.Transfer(blendWeights, "blendWeights", kLevelFieldFlags);
  transfer.Transfer(textureQuality, "textureQuality", kLevelFieldFlags);
  transfer.Transfer(anisotropicTextures, "anisotropicTextures", kLevelFieldFlags);
  transfer.Transfer(antiAliasing, "antiAliasing", kLevelFieldFlags);
  transfer.Transfer(softParticles, "softParticles", kLevelFieldFlags);
  transfer.Transfer(softVegetation, "softVegetation", kLevelFieldFlags | 1);
  transfer.Align();
  transfer.Transfer(vSyncCount, "vSyncCount", kLevelFieldFlags);
  transfer.Transfer(lodBias, "lodBias", kLevelFieldFlags);
  transfer.Transfer(maximumLODLevel, "maximumLODLevel", kLevelFieldFlags);
  transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kLevelFieldFlags);
  transfer.Align();
}

std::vector<QualitySetting> QualitySettings::MakeDefaultLevels() {
  std::vector<QualitySetting> levels(6);
  levels[0].name = "Fastest";

  QualitySetting& fast = levels[1];
  fast.name = "Fast";
  fast.shadowDistance = 20.0f;
  fast.blendWeights = 2;
  fast.textureQuality = 0;
  fast.lodBias = 0.4f;
  fast.particleRaycastBudget = 16;

  QualitySetting& simple = levels[2];
  simple.name = "Simple";
  simple.pixelLightCount = 1;
  simple.shadows = 1;
  simple.shadowDistance = 20.0f;
  simple.blendWeights = 2;
  simple.textureQuality = 0;
  simple.anisotropicTextures = 1;
  simple.lodBias = 0.7f;
  simple.particleRaycastBudget = 64;

  QualitySetting& good = levels[3];
  good.name = "Good";
  good.pixelLightCount = 2;
  good.shadows = 2;
  good.shadowResolution = 1;
  good.shadowCascades = 2;
  good.shadowDistance = 40.0f;
  good.blendWeights = 2;
  good.textureQuality = 0;
  good.anisotropicTextures = 1;
  good.vSyncCount = 1;
  good.softVegetation = true;
  good.lodBias = 1.0f;
  good.particleRaycastBudget = 256;

  QualitySetting& beautiful = levels[4];
  beautiful.name = "Beautiful";
  beautiful.pixelLightCount = 3;
  beautiful.shadows = 2;
  beautiful.shadowResolution = 2;
  beautiful.shadowCascades = 2;
  beautiful.shadowDistance = 70.0f;
  beautiful.blendWeights = 4;
  beautiful.textureQuality = 0;
  beautiful.anisotropicTextures = 2;
  beautiful.antiAliasing = 2;
  beautiful.vSyncCount = 1;
  beautiful.softParticles = true;
  beautiful.softVegetation = true;
  beautiful.lodBias = 1.5f;
  beautiful.particleRaycastBudget = 1024;

  QualitySetting& fantastic = levels[5];
  fantastic.name = "Fantastic";
  fantastic.pixelLightCount = 4;
  fantastic.shadows = 2;
  fantastic.shadowResolution = 2;
  fantastic.shadowCascades = 4;
  fantastic.shadowDistance = 150.0f;
  fantastic.blendWeights = 4;
  fantastic.textureQuality = 0;
  fantastic.anisotropicTextures = 2;
  fantastic.antiAliasing = 2;
  fantastic.vSyncCount = 1;
  fantastic.softParticles = true;
  fantastic.softVegetation = true;
  fantastic.lodBias = 2.0f;
  fantastic.particleRaycastBudget = 4096;
  return levels;
}

QualitySettings::QualitySettings(MemLabel label)
    : GlobalGameManager(label), m_QualitySettings(MakeDefaultLevels()) {}

QualitySettings::~QualitySettings() = default;

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(5);
  transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelFieldFlags);
  transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFieldFlags);
  transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
ORVEX_IMPLEMENT_TRANSFER(QualitySettings)

void QualitySettings::Reset() {
  Super::Reset();
  m_QualitySettings = MakeDefaultLevels();
  m_CurrentQuality = kDefaultLevel;
}

void QualitySettings::CheckConsistency() {
  Super::CheckConsistency();
  if (m_QualitySettings.empty()) m_QualitySettings.push_back(MakeDefaultLevels()[kDefaultLevel]);
  for (QualitySetting& level : m_QualitySettings)
    ClampLevelFields(level);
  m_CurrentQuality = ClampLevel(m_CurrentQuality);
}

void QualitySettings::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  m_CurrentQuality = ClampLevel(PlayerPrefs::GetInt(kQualityPreference, m_CurrentQuality));
  ApplyCurrentLevel(-1, false);
}

int QualitySettings::ClampLevel(int level) const {
  return std::clamp(level, 0, std::max(static_cast<int>(m_QualitySettings.size()) - 1, 0));
}

void QualitySettings::ApplyCurrentLevel(int previousLevel, bool applyExpensiveChanges) {
  if (m_QualitySettings.empty()) return;
  const QualitySetting& level = GetCurrent();
  if (LODGroupManager* lodGroups = GetLODGroupManagerPtr()) {
    lodGroups->SetLODBias(level.lodBias);
    lodGroups->SetMaximumLODLevel(level.maximumLODLevel);
  }
  Texture::SetAnisotropicFilteringMode(level.anisotropicTextures, false);
  Texture::SetMasterTextureLimit(level.textureQuality, true);
  // The level-of-detail bias and maximum go to the level-of-detail group manager, which scene rendering
  // brings.
  if (!applyExpensiveChanges || previousLevel < 0 ||
      previousLevel >= static_cast<int>(m_QualitySettings.size()))
    return;
  const QualitySetting& previous = m_QualitySettings[static_cast<size_t>(previousLevel)];
  if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
    ReapplyScreenResolution();
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  const int previous = m_CurrentQuality;
  m_CurrentQuality = ClampLevel(level);
  PlayerPrefs::SetInt(kQualityPreference, m_CurrentQuality);
  ApplyCurrentLevel(previous, applyExpensiveChanges);
}

void QualitySettings::SetMasterTextureLimit(int limit) {
  QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
  if (level.textureQuality == limit) return;
  level.textureQuality = limit;
  CheckConsistency();
  ApplyCurrentLevel(-1, false);
}

void QualitySettings::SetVSyncCount(int count) {
  QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
  if (level.vSyncCount == count) return;
  level.vSyncCount = count;
  CheckConsistency();
  ReapplyScreenResolution();
}

std::vector<std::string> QualitySettings::GetNames() const {
  std::vector<std::string> names;
  names.reserve(m_QualitySettings.size());
  for (const QualitySetting& level : m_QualitySettings)
    names.push_back(level.name);
  return names;
}

QualitySettings* GetQualitySettingsPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kQualitySettings);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::QualitySettings))
    return nullptr;
  return static_cast<QualitySettings*>(manager);
}

QualitySettings& GetQualitySettings() {
  QualitySettings* settings = GetQualitySettingsPtr();
  ORVEX_ASSERT(settings != nullptr);
  return *settings;
}
