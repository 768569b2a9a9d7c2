#include "Runtime/Objects/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"

namespace {

LightmapTextureIDSource g_TextureIDSource = nullptr;

uint32_t TextureIDOf(const PPtr<Texture2D>& reference) {
  Object* texture = InstanceIDToObject(reference.GetInstanceID());
  return texture != nullptr && g_TextureIDSource != nullptr ? g_TextureIDSource(*texture) : 0;
}

}  // namespace

void SetLightmapTextureIDSource(LightmapTextureIDSource source) {
  g_TextureIDSource = source;
}

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_LightProbes);
  TRANSFER(m_Lightmaps);
  TRANSFER(m_LightmapsMode);
  TRANSFER(m_BakedColorSpace);
  TRANSFER(m_UseDualLightmapsInForward);
  transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(LightmapSettings)

void LightmapSettings::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  RebuildTextureIDs();
}

void LightmapSettings::RebuildTextureIDs() {
  m_TextureIDs.clear();
  m_TextureIDs.reserve(m_Lightmaps.size());
  for (const LightmapData& data : m_Lightmaps)
    m_TextureIDs.push_back(
        {TextureIDOf(data.lightmap), TextureIDOf(data.indirectLightmap), TextureIDOf(data.thirdLightmap)});
}

void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps) {
  m_Lightmaps = std::move(lightmaps);
  RebuildTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps) {
  const int current = static_cast<int>(m_Lightmaps.size());
  int added = static_cast<int>(lightmaps.size());
  if (current + added > kMaxLightmaps) {
    const int allowed = std::max(0, kMaxLightmaps - current);
    ErrorString(
        FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending "
                     "only %i lightmaps. Objects that use lightmaps past that limit won't get proper "
                     "lightmaps.",
                     added, kMaxLightmaps, allowed));
    added = allowed;
  }
  if (added <= 0) return;
  m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + added);
  RebuildTextureIDs();
}

int LightmapSettings::SetLightProbes(Object* lightProbes) {
  m_LightProbes.SetInstanceID(lightProbes != nullptr ? lightProbes->GetInstanceID() : 0);
  return m_LightProbes.GetInstanceID();
}

LightmapSettings* GetLightmapSettingsPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kLightmapSettings);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::LightmapSettings))
    return nullptr;
  return static_cast<LightmapSettings*>(manager);
}
