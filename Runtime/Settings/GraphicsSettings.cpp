#include "Runtime/Settings/GraphicsSettings.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

GraphicsSettings::GraphicsSettings(MemLabel label) : GlobalGameManager(label) {}

GraphicsSettings::~GraphicsSettings() = default;

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}
ORVEX_IMPLEMENT_TRANSFER(GraphicsSettings)
