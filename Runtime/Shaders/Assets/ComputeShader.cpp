#include "Runtime/Shaders/Assets/ComputeShader.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace {

template <class T>
bool FitsTable(const std::vector<T>& entries) {
  return entries.size() <= static_cast<size_t>(ComputeShader::kMaxEntries);
}

template <class Entries, class Table, class Field>
void CopyBindPoints(const Entries& entries, Table& table, Field field) {
  for (size_t i = 0; i < entries.size(); ++i)
    table[i] = entries[i].*field;
}

}  // namespace

ComputeShader::~ComputeShader() {
  ReleaseDeviceResources();
}

void ComputeShader::AwakeFromLoad(int awakeMode) {
  NamedObject::AwakeFromLoad(awakeMode);
  ReleaseDeviceResources();
  if (!FitsTables()) {
    ErrorStringObject(
        FormatString("Compute shader '%s' does not fit its binding tables (at most %d entries, constant "
                     "buffers of 0 to %d bytes)",
                     GetName(), kMaxEntries, kMaxConstantBufferSize),
        this);
    return;
  }
  CreateDeviceResources();
}

bool ComputeShader::FitsTables() const {
  if (!FitsTable(m_ConstantBuffers)) return false;
  for (const ComputeShaderCB& buffer : m_ConstantBuffers)
    if (buffer.byteSize < 0 || buffer.byteSize > kMaxConstantBufferSize) return false;
  return std::all_of(m_Kernels.begin(), m_Kernels.end(), [](const ComputeShaderKernel& kernel) {
    return FitsTable(kernel.cbs) && FitsTable(kernel.textures) && FitsTable(kernel.builtinSamplers) &&
           FitsTable(kernel.inBuffers) && FitsTable(kernel.outBuffers);
  });
}

void ComputeShader::CreateDeviceResources() {
  GfxDevice& device = GetGfxDevice();
  m_KernelTables.assign(m_Kernels.size(), KernelTable());
  for (size_t k = 0; k < m_Kernels.size(); ++k) {
    const ComputeShaderKernel& kernel = m_Kernels[k];
    KernelTable& table = m_KernelTables[k];
    table.program = device.CreateComputeProgram(kernel.code.data(), static_cast<int>(kernel.code.size()));
    table.constantBufferBindPoints.fill(-1);
    for (const ComputeShaderResource& used : kernel.cbs) {
      const auto buffer = std::find_if(m_ConstantBuffers.begin(), m_ConstantBuffers.end(),
                                       [&](const ComputeShaderCB& cb) { return cb.name == used.name; });
      if (buffer != m_ConstantBuffers.end())
        table.constantBufferBindPoints[static_cast<size_t>(buffer - m_ConstantBuffers.begin())] =
            used.bindPoint;
    }
    CopyBindPoints(kernel.textures, table.textureBindPoints, &ComputeShaderResource::bindPoint);
    for (size_t i = 0; i < kernel.builtinSamplers.size(); ++i)
      table.samplers[i] =
          static_cast<int32_t>(static_cast<uint32_t>(kernel.builtinSamplers[i].sampler) * 65536u +
                               static_cast<uint32_t>(kernel.builtinSamplers[i].bindPoint));
    CopyBindPoints(kernel.inBuffers, table.inBufferBindPoints, &ComputeShaderResource::bindPoint);
    CopyBindPoints(kernel.outBuffers, table.outBufferBindPoints, &ComputeShaderResource::bindPoint);
  }

  int32_t total = 0;
  for (size_t i = 0; i < m_ConstantBuffers.size(); ++i) {
    m_ConstantBufferSizes[i] = m_ConstantBuffers[i].byteSize;
    m_ConstantBufferOffsets[i] = total;
    total += m_ConstantBuffers[i].byteSize;
  }
  m_ConstantBufferData.assign(static_cast<size_t>(total), 0);
  m_CreatedBufferCount = static_cast<int>(m_ConstantBuffers.size());
  device.CreateComputeConstantBuffers(m_CreatedBufferCount, m_ConstantBufferSizes.data(),
                                      m_ConstantBufferHandles.data());
  m_HasDeviceResources = true;
}

void ComputeShader::ReleaseDeviceResources() {
  if (!m_HasDeviceResources) return;
  GfxDevice& device = GetGfxDevice();
  for (KernelTable& table : m_KernelTables)
    device.DestroyComputeProgram(table.program);
  m_KernelTables.clear();
  // As many as were made: the serialized list may have been read again since.
  device.DestroyComputeConstantBuffers(m_CreatedBufferCount, m_ConstantBufferHandles.data());
  m_CreatedBufferCount = 0;
  m_ConstantBufferHandles.fill(0);
  m_ConstantBufferData.clear();
  m_HasDeviceResources = false;
}

template <class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Kernels, "kernels");
  transfer.Transfer(m_ConstantBuffers, "constantBuffers");
}
ORVEX_IMPLEMENT_TRANSFER(ComputeShader)
