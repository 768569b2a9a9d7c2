#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/AssetReferences.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameManager.h"

// One lightmap of a scene: the far (or only) map, the near map of dual lightmaps, and a third map that is
// carried along but never stored.
struct LightmapData {
  static const char* GetTypeString() { return "LightmapData"; }
  static constexpr size_t kMinimumBinarySize = 16;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(lightmap, "m_Lightmap");
    transfer.Transfer(indirectLightmap, "m_IndirectLightmap");
  }

  // The texture classes live above the object model: these references are followed as plain objects.
  PPtr<Texture2D> lightmap;
  PPtr<Texture2D> indirectLightmap;
  PPtr<Texture2D> thirdLightmap;
};

// The scene's lightmaps (context slot 20): the textures renderers index into, with their device texture IDs
// kept ready for the render code, the lightmaps mode, the colour space they were baked in and the scene's
// light probes asset. Additive level loads append to the list, up to 254 lightmaps.
class LightmapSettings : public LevelGameManager {
  ORVEX_CLASS(LightmapSettings, LevelGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  enum LightmapsMode : int { kSingleLightmaps = 0, kDualLightmaps = 1, kDirectionalLightmaps = 2, kRNM = 3 };
  static constexpr int kMaxLightmaps = 254;
  using TextureIDs = std::array<uint32_t, 3>;

  explicit LightmapSettings(MemLabel label) : LevelGameManager(label) {}

  void AwakeFromLoad(int awakeMode) override;

  const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
  void SetLightmaps(std::vector<LightmapData> lightmaps);
  // Appends at most what keeps the list within kMaxLightmaps (reporting what is dropped).
  void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
  int GetLightmapsMode() const { return m_LightmapsMode; }
  void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
  int GetBakedColorSpace() const { return m_BakedColorSpace; }
  void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
  bool UsesDualLightmapsInForward() const {
    return m_LightmapsMode == kDualLightmaps && m_UseDualLightmapsInForward;
  }
  // The light probes asset (none: 0); answers the instance ID stored.
  int SetLightProbes(Object* lightProbes);
  Object* GetLightProbes() const { return InstanceIDToObject(m_LightProbes.GetInstanceID()); }
  // Per lightmap, the device texture IDs of its three textures (0 for a missing one), as of the last change.
  const std::vector<TextureIDs>& GetLightmapTextureIDs() const { return m_TextureIDs; }

 private:
  void RebuildTextureIDs();

  std::vector<TextureIDs> m_TextureIDs;
  PPtr<LightProbes> m_LightProbes;
  std::vector<LightmapData> m_Lightmaps;
  int m_LightmapsMode = kDualLightmaps;
  int m_BakedColorSpace = 0;
  bool m_UseDualLightmapsInForward = false;
};

// The scene's lightmap settings in context slot 20, or null.
LightmapSettings* GetLightmapSettingsPtr();

// The textures sit above the object model: they tell the lightmap settings a texture's device texture ID
// (0 for an object that is no texture). Without a source every ID is 0.
using LightmapTextureIDSource = uint32_t (*)(Object& texture);
void SetLightmapTextureIDSource(LightmapTextureIDSource source);

// Marks where light probes were placed; the probes themselves live in the light probes asset.
class LightProbeGroup : public Behaviour {
  ORVEX_CLASS(LightProbeGroup, Behaviour)

 public:
  explicit LightProbeGroup(MemLabel label) : Behaviour(label) {}
};
