#pragma once

#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

// One lightmap of a scene: the far (or only) map and the near map of dual lightmaps.
struct LightmapData {
  static const char* GetTypeString() { return "LightmapData"; }
  static constexpr size_t kMinimumBinarySize = 16;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(lightmap, "m_Lightmap");
    transfer.Transfer(indirectLightmap, "m_IndirectLightmap");
  }

  // Textures (2D), held as objects: the texture classes live above the object model.
  PPtr<Object> lightmap;
  PPtr<Object> indirectLightmap;
};

// STAND-IN for the scene's lightmap settings (context slot 20) until textures and lighting are written:
// the lightmaps renderers index into and the lightmaps mode, which additive level loads merge.
class LightmapSettings : public LevelGameManager {
  ORVEX_CLASS(LightmapSettings, LevelGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  enum LightmapsMode : int { kSingleLightmaps = 0, kDualLightmaps = 1, kDirectionalLightmaps = 2, kRNM = 3 };

  explicit LightmapSettings(MemLabel label) : LevelGameManager(label) {}

  const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
  void SetLightmaps(std::vector<LightmapData> lightmaps) { m_Lightmaps = std::move(lightmaps); }
  void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
  int GetLightmapsMode() const { return m_LightmapsMode; }
  void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }

 private:
  std::vector<LightmapData> m_Lightmaps;
  int m_LightmapsMode = kDualLightmaps;
};

// The scene's lightmap settings in context slot 20, or null.
LightmapSettings* GetLightmapSettingsPtr();
