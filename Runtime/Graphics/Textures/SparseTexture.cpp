#include "Runtime/Graphics/Textures/SparseTexture.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectDefines.h"

SparseTexture::SparseTexture(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

SparseTexture::~SparseTexture() {
  DeleteDeviceTexture();
}

bool SparseTexture::MainThreadCleanup() {
  DeleteDeviceTexture();
  return Super::MainThreadCleanup();
}

void SparseTexture::DeleteDeviceTexture() {
  if (!m_Created) return;
  GetGfxDevice().DeleteTexture(m_TexID);
  m_Created = false;
}

void SparseTexture::UnloadFromGfxDevice(bool /*forceUnloadAll*/) {
  DeleteDeviceTexture();
}

template <class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Width);
  TRANSFER(m_Height);
  TRANSFER(m_MipCount);
  auto format = static_cast<uint32_t>(m_Format);
  transfer.Transfer(format, "m_Format");
  if constexpr (TransferFunction::IsReading()) m_Format = static_cast<int>(format);
  TRANSFER(m_ColorSpace);
  TRANSFER(m_TextureSettings);
}

ORVEX_IMPLEMENT_TRANSFER(SparseTexture)
