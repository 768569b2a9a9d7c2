#include "Runtime/Objects/LightmapSettings.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps) {
  m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
}

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Lightmaps, "m_Lightmaps");
  transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
}
ORVEX_IMPLEMENT_TRANSFER(LightmapSettings)

LightmapSettings* GetLightmapSettingsPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kLightmapSettings);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::LightmapSettings))
    return nullptr;
  return static_cast<LightmapSettings*>(manager);
}
