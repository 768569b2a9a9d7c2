#include "Runtime/Objects/Renderer.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

void Renderer::SetMaterialAt(size_t index, PPtr<Object> material) {
  if (index >= m_Materials.size()) m_Materials.resize(index + 1);
  m_Materials[index] = material;
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Enabled, "m_Enabled");
  transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
  transfer.Align();
  transfer.Transfer(m_Materials, "m_Materials");
}
ORVEX_IMPLEMENT_TRANSFER(Renderer)

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams");
}
ORVEX_IMPLEMENT_TRANSFER(MeshRenderer)

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Mesh, "m_Mesh");
}
ORVEX_IMPLEMENT_TRANSFER(MeshFilter)
