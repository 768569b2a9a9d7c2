#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"

// One named quality level: the limits rendering, shadows and particles read while it is current.
struct QualitySetting {
  static const char* GetTypeString() { return "QualitySetting"; }
  // A name, ten numbers, two flags padded to four bytes, four more numbers.
  static constexpr size_t kMinimumBinarySize = 4 + 10 * 4 + 4 + 4 * 4;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

  std::string name = "Fastest";
  int pixelLightCount = 0;
  int shadows = 0;
  int shadowResolution = 0;
  int shadowProjection = 1;
  int shadowCascades = 1;
  float shadowDistance = 15.0f;
  int blendWeights = 1;
  int textureQuality = 1;
  int anisotropicTextures = 0;
  int antiAliasing = 0;
  int vSyncCount = 0;
  bool softParticles = false;
  bool softVegetation = false;
  float lodBias = 0.3f;
  int maximumLODLevel = 0;
  int particleRaycastBudget = 4;
};

// The game's named quality levels, lowest first, and the current one (context slot 11). The index chosen
// at run time persists across launches as the player preference "OrvexGraphicsQuality". Choosing a level
// applies the engine-wide limits (texture anisotropy and resolution, level-of-detail bias and maximum) and,
// when asked for the expensive changes, rebuilds the screen for a different anti-aliasing or vertical sync.
// Out-of-range values are clamped, never reported. Main thread only.
class QualitySettings : public GlobalGameManager {
  ORVEX_CLASS(QualitySettings, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr const char* kQualityPreference = "OrvexGraphicsQuality";

  explicit QualitySettings(MemLabel label);
  ~QualitySettings() override;

  static void InitializeClass() {}
  static void CleanupClass() {}

  // The stored preference overrides the index read from data; then the level is applied.
  void AwakeFromLoad(int awakeMode) override;
  void CheckConsistency() override;
  // The six default levels, "Good" current.
  void Reset() override;

  void SetQualityLevel(int level, bool applyExpensiveChanges);
  void ApplyCurrentLevel(int previousLevel, bool applyExpensiveChanges);
  void SetMasterTextureLimit(int limit);
  void SetVSyncCount(int count);

  int GetCurrentIndex() const { return m_CurrentQuality; }
  const QualitySetting& GetCurrent() const {
    return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
  }
  float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
  std::vector<std::string> GetNames() const;
  const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
  void SetLevels(std::vector<QualitySetting> levels) { m_QualitySettings = std::move(levels); }
  int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
  void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

  // The six default levels: "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
  static std::vector<QualitySetting> MakeDefaultLevels();

 private:
  int ClampLevel(int level) const;

  std::vector<QualitySetting> m_QualitySettings;
  int m_StrippedMaximumLODLevel = 0;
  int m_CurrentQuality = 3;
};

// The quality settings in context slot 11; the second answers null before they are loaded.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
